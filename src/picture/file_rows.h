// The rows of a 24-bit bitmap file for the renderer, read a band at a time. Window-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "picture/bitmap_layout.h"
#include "picture/in_memory_bitmap.h"
#include "picture/picture_renderer.h"

namespace zel {

// The rows of a 24-bit bitmap file, read a band at a time from the file (open at any position;
// pixelOffset is where its rows start), each doubled with its mirror image where asked.
class CFileRows : public CPictureRenderer::IRowSource {
 public:
  CFileRows(std::FILE* file, std::uint32_t pixelOffset, const Layout& layout, bool doubling, bool mirrorFirst)
      : m_pFile(file),
        m_nPixelOffset(pixelOffset),
        m_nWidth(layout.width),
        m_nStride(static_cast<std::size_t>(layout.stride)),
        m_nDoubledStride(static_cast<std::size_t>(RowStride(2ull * layout.width, 24))),
        m_bDoubling(doubling),
        m_bMirrorFirst(mirrorFirst) {}

  const std::uint8_t* Rows(std::uint32_t first, std::uint32_t count, std::size_t* stride) override;

 private:
  std::FILE* m_pFile;
  std::uint32_t m_nPixelOffset;
  std::uint32_t m_nWidth;
  std::size_t m_nStride;
  std::size_t m_nDoubledStride;
  bool m_bDoubling;
  bool m_bMirrorFirst;
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> m_read;
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> m_doubled;
};

}  // namespace zel
