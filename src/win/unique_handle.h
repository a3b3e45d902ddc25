// One owner template for the system's handles. Each traits class names the empty value and the
// call that closes the handle; a handle equal to INVALID_HANDLE_VALUE counts as empty too where
// the system uses both (CreateFile, FindFirstFile) so that no caller has to remember which.
#pragma once

#include <windows.h>

#include <utility>

namespace zel::win {

template <typename Traits>
class CUniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  CUniqueHandle() = default;
  explicit CUniqueHandle(Handle handle) : m_handle(handle) {}
  ~CUniqueHandle() { Reset(); }
  CUniqueHandle(const CUniqueHandle&) = delete;
  CUniqueHandle& operator=(const CUniqueHandle&) = delete;
  CUniqueHandle(CUniqueHandle&& other) noexcept : m_handle(other.Release()) {}
  CUniqueHandle& operator=(CUniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  Handle Get() const { return m_handle; }
  bool IsValid() const { return Traits::IsValid(m_handle); }
  explicit operator bool() const { return IsValid(); }

  Handle Release() {
    Handle handle = m_handle;
    m_handle = Traits::Empty();
    return handle;
  }
  void Reset(Handle handle = Traits::Empty()) {
    if (Traits::IsValid(m_handle)) Traits::Close(m_handle);
    m_handle = handle;
  }

 private:
  Handle m_handle = Traits::Empty();
};

struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::RegCloseKey(h); }
};

struct ModuleTraits {
  using Handle = HMODULE;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::FreeLibrary(h); }
};

struct LocalMemoryTraits {
  using Handle = HLOCAL;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::LocalFree(h); }
};

struct GdiObjectTraits {
  using Handle = HGDIOBJ;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DeleteObject(h); }
};

struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::FindClose(h); }
};

// A memory device context (CreateCompatibleDC); what was selected into it is put back by its user
// (CScopedSelectObject, win/gdi_scope.h).
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DeleteDC(h); }
};

// A block of the process heap (HeapAlloc).
struct ProcessHeapTraits {
  using Handle = void*;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::HeapFree(::GetProcessHeap(), 0, h); }
};

// A view of a section (MapViewOfFile).
struct MappedViewTraits {
  using Handle = void*;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::UnmapViewOfFile(h); }
};

using UniqueKernelHandle = CUniqueHandle<KernelHandleTraits>;
using UniqueRegKey = CUniqueHandle<RegKeyTraits>;
using UniqueModule = CUniqueHandle<ModuleTraits>;
using UniqueLocalMemory = CUniqueHandle<LocalMemoryTraits>;
using UniqueGdiObject = CUniqueHandle<GdiObjectTraits>;
using UniqueFindHandle = CUniqueHandle<FindHandleTraits>;  // a folder listing (FindFirstFile)
using UniqueHeapMemory = CUniqueHandle<ProcessHeapTraits>;
using UniqueMemoryDc = CUniqueHandle<MemoryDcTraits>;
using UniqueMappedView = CUniqueHandle<MappedViewTraits>;

// Holds a lock on a local-memory handle for one scope.
class CLocalLockGuard {
 public:
  explicit CLocalLockGuard(HLOCAL memory) : m_hMemory(memory), m_pData(memory ? ::LocalLock(memory) : nullptr) {}
  ~CLocalLockGuard() {
    if (m_pData != nullptr) ::LocalUnlock(m_hMemory);
  }
  CLocalLockGuard(const CLocalLockGuard&) = delete;
  CLocalLockGuard& operator=(const CLocalLockGuard&) = delete;
  void* Data() const { return m_pData; }
  // The bytes the handle really holds.
  SIZE_T Size() const { return m_hMemory ? ::LocalSize(m_hMemory) : 0; }

 private:
  HLOCAL m_hMemory;
  void* m_pData;
};

}  // namespace zel::win
