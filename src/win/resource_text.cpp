/*
 * Finds resources of the running program's module in one fixed language and hands them out as
 * strings or as a dialog template. Every lookup goes through FindResourceData, which gets the
 * language from ResourceLanguage. LoadResourceText builds on LoadResourceTextW and only adds the
 * conversion to the code page.
 */
#include "win/resource_text.h"

namespace zel::win {

namespace {

// The resource's data in the resource language, or null; *size is its size in bytes.
const void* FindResourceData(LPCWSTR type, LPCWSTR name, DWORD* size) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC found = ::FindResourceExW(module, type, name, ResourceLanguage());
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = ::LoadResource(module, found);
  if (loaded == nullptr) return nullptr;
  *size = ::SizeofResource(module, found);
  return ::LockResource(loaded);
}

}  // namespace

LANGID ResourceLanguageFor(LANGID uiLanguage) {
  return PRIMARYLANGID(uiLanguage) == LANG_JAPANESE ? kJapaneseResources : kEnglishResources;
}

LANGID ResourceLanguage() {
  static const LANGID language = ResourceLanguageFor(::GetUserDefaultUILanguage());
  return language;
}

std::wstring LoadResourceTextW(UINT id) {
  // Strings are kept in blocks of 16: block id / 16 + 1 holds them, each as a 16-bit length
  // followed by that many UTF-16 units.
  DWORD size = 0;
  // Id 35 lies in block 35 / 16 + 1 = 3 at index 35 % 16 = 3, so three entries are stepped over.
  const auto* block = static_cast<const WCHAR*>(
      FindResourceData(MAKEINTRESOURCEW(reinterpret_cast<ULONG_PTR>(RT_STRING)), MAKEINTRESOURCEW(id / 16 + 1), &size));
  if (block == nullptr) return std::wstring();
  const WCHAR* end = block + size / sizeof(WCHAR);
  const WCHAR* entry = block;
  for (UINT index = 0; index < id % 16; ++index) {
    if (entry >= end) return std::wstring();
    // An entry takes one unit for its length plus its text: "OK" takes 3 units, an empty slot 1.
    entry += 1 + *entry;
  }
  // The length is read only inside the block, and the text must end there too.
  if (entry >= end || entry + 1 + *entry > end) return std::wstring();
  return std::wstring(entry + 1, *entry);
}

std::string LoadResourceText(UINT id) {
  const std::wstring wide = LoadResourceTextW(id);
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  // This call only measures; with an explicit size no closing NUL is converted or counted.
  const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, &narrow[0], length, nullptr, nullptr);
  return narrow;
}

const DLGTEMPLATE* FindDialogTemplate(int id) {
  DWORD size = 0;
  return static_cast<const DLGTEMPLATE*>(
      FindResourceData(MAKEINTRESOURCEW(reinterpret_cast<ULONG_PTR>(RT_DIALOG)), MAKEINTRESOURCEW(id), &size));
}

}  // namespace zel::win
