/*
 * Seeks to a band of rows, reads it whole and doubles each row where asked; the buffers are
 * reused, so a returned band lasts only until the next call.
 */
#include "picture/file_rows.h"

#include <limits>

#include "picture/pixel_rows.h"

namespace zel {

const std::uint8_t* CFileRows::Rows(std::uint32_t first, std::uint32_t count, std::size_t* stride) {
  const std::uint64_t offset = m_nPixelOffset + static_cast<std::uint64_t>(first) * m_nStride;
  // fseek takes a long, 32 bits on Windows, so a larger offset is refused instead of wrapping.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max()) ||
      std::fseek(m_pFile, static_cast<long>(offset), SEEK_SET) != 0) {
    return nullptr;
  }
  const std::size_t bytes = static_cast<std::size_t>(count) * m_nStride;
  m_read.resize(bytes);
  if (std::fread(m_read.data(), 1, bytes, m_pFile) != bytes) return nullptr;
  if (!m_bDoubling) {
    *stride = m_nStride;
    return m_read.data();
  }
  // Doubled rows are padded anew: width 3 reads 12 bytes a row and gives 18, padded to 20.
  m_doubled.resize(static_cast<std::size_t>(count) * m_nDoubledStride);
  for (std::uint32_t r = 0; r < count; ++r) {
    DoubleRow(m_read.data() + r * m_nStride, m_doubled.data() + r * m_nDoubledStride, m_nDoubledStride, m_nWidth, 24, m_bMirrorFirst);
  }
  *stride = m_nDoubledStride;
  return m_doubled.data();
}

}  // namespace zel
