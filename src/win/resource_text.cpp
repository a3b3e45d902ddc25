#include "win/resource_text.h"

#include <vector>

namespace zel::win {

std::string LoadResourceText(UINT id) {
  // LoadStringA cuts a text that does not fit, so the buffer grows until the text ends short of
  // its end.
  for (std::size_t size = 256; size <= 65536; size *= 4) {
    std::vector<char> buffer(size, '\0');
    const int length = ::LoadStringA(::GetModuleHandleA(nullptr), id, buffer.data(), static_cast<int>(size));
    if (length <= 0) return std::string();
    if (static_cast<std::size_t>(length) + 2 < size) return std::string(buffer.data(), static_cast<std::size_t>(length));
  }
  return std::string();
}

}  // namespace zel::win
