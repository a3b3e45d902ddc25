// The version of Windows a program runs on, as the system reports it. Window-free: the changer
// reads it through win::RealWindowsVersion and decides with it in window-free code.
#pragma once

#include <cstdint>

namespace zel {

struct WindowsVersion {
  std::uint32_t major = 0;  // 0: not known
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
};

}  // namespace zel
