// Hand-made TIFF bytes for the plug-in's Exif readers' tests: numbers in either byte order and a
// directory of entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::plugin::test {

constexpr bool kBig = true;
constexpr bool kLittle = false;
constexpr std::uint16_t kAscii = 2;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kRational = 5;

inline std::string U16(bool big, unsigned v) {
  const char high = static_cast<char>((v >> 8) & 0xFF), low = static_cast<char>(v & 0xFF);
  return big ? std::string{high, low} : std::string{low, high};
}
inline std::string U32(bool big, std::uint32_t v) {
  return big ? U16(big, v >> 16) + U16(big, v & 0xFFFF) : U16(big, v & 0xFFFF) + U16(big, v >> 16);
}

struct Entry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint32_t value;  // a SHORT goes into the first two bytes of the value field
};

// A directory: its entry count, the entries and the offset of the next directory.
inline std::string Directory(bool big, const std::vector<Entry>& entries, std::uint32_t next = 0) {
  std::string bytes = U16(big, static_cast<unsigned>(entries.size()));
  for (const Entry& e : entries) {
    bytes += U16(big, e.tag) + U16(big, e.type) + U32(big, e.count);
    bytes += e.type == kShort ? U16(big, e.value) + U16(big, 0) : U32(big, e.value);
  }
  return bytes + U32(big, next);
}

}  // namespace zel::plugin::test
