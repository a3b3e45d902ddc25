// Reads the values of a TIFF structure (the form of a TIFF file and of a JPEG's Exif block) in the
// byte order it declares, within the bytes it was given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel::plugin {

class CTiffReader {
 public:
  // The size of one directory entry: tag, type, count, value or offset.
  static constexpr std::size_t kEntrySize = 12;

  // A reader over size bytes that start with a TIFF header ("II" or "MM", then 42); false when
  // they do not.
  static bool Open(const unsigned char* data, std::size_t size, CTiffReader* reader) {
    if (data == nullptr || size < 8) return false;
    bool bigEndian;
    if (data[0] == 'I' && data[1] == 'I') {
      bigEndian = false;
    } else if (data[0] == 'M' && data[1] == 'M') {
      bigEndian = true;
    } else {
      return false;
    }
    *reader = CTiffReader(data, size, bigEndian);
    return reader->U16(2) == 42;
  }

  CTiffReader() = default;

  std::size_t Size() const { return m_nSize; }
  bool Has(std::size_t offset, std::size_t count) const { return offset <= m_nSize && count <= m_nSize - offset; }

  // The values at offset, which Has(offset, 2 or 4) must allow.
  std::uint16_t U16(std::size_t offset) const {
    const unsigned a = m_pData[offset], b = m_pData[offset + 1];
    return static_cast<std::uint16_t>(m_bBigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  std::uint32_t U32(std::size_t offset) const {
    const std::uint32_t high = U16(offset), low = U16(offset + 2);
    return m_bBigEndian ? (high << 16 | low) : (low << 16 | high);
  }

  // Where the entries of the directory at offset start, and how many there are; false when the
  // directory does not lie within the bytes as a whole (a directory cut short is damaged).
  bool Directory(std::uint32_t offset, std::size_t* entries, std::size_t* count) const {
    if (offset < 8 || !Has(offset, 2)) return false;
    *count = U16(offset);
    *entries = std::size_t{offset} + 2;
    return Has(*entries, *count * kEntrySize);
  }

  // The offset of the directory after the one at offset (0 for none); false when it cannot be read.
  bool NextDirectory(std::uint32_t offset, std::uint32_t* next) const {
    std::size_t entries = 0, count = 0;
    if (!Directory(offset, &entries, &count)) return false;
    const std::size_t link = entries + count * kEntrySize;
    if (!Has(link, 4)) return false;
    *next = U32(link);
    return true;
  }

 private:
  CTiffReader(const unsigned char* data, std::size_t size, bool bigEndian)
      : m_pData(data), m_nSize(size), m_bBigEndian(bigEndian) {}

  const unsigned char* m_pData = nullptr;
  std::size_t m_nSize = 0;
  bool m_bBigEndian = false;
};

}  // namespace zel::plugin
