// COM for the length of a scope on the calling thread. A thread that already runs COM in the other
// threading model answers RPC_E_CHANGED_MODE: COM is usable then, and the scope must not
// uninitialise it.
#pragma once

#include <windows.h>
#include <objbase.h>

namespace zel::win {

class CScopedComInit {
 public:
  explicit CScopedComInit(DWORD flags = COINIT_APARTMENTTHREADED) : m_hr(::CoInitializeEx(nullptr, flags)) {}
  ~CScopedComInit() {
    if (SUCCEEDED(m_hr)) ::CoUninitialize();
  }
  CScopedComInit(const CScopedComInit&) = delete;
  CScopedComInit& operator=(const CScopedComInit&) = delete;

  bool Usable() const { return SUCCEEDED(m_hr) || m_hr == RPC_E_CHANGED_MODE; }

 private:
  HRESULT m_hr;
};

}  // namespace zel::win
