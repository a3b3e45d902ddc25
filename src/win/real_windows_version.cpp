#include "win/real_windows_version.h"

#include <windows.h>

namespace zel::win {

namespace {

// RtlGetVersion's signature: it fills an OSVERSIONINFOW and answers an NTSTATUS (0: success).
using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

}  // namespace

WindowsVersion RealWindowsVersion() {
  WindowsVersion version;
  // ntdll is in every process; it is only looked up, never loaded or freed.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return version;
  const auto getVersion = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlGetVersion")));
  if (getVersion == nullptr) return version;
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  if (getVersion(&info) != 0) return version;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.build = info.dwBuildNumber;
  return version;
}

}  // namespace zel::win
