#include "wic_plugin/picture_format.h"

#include <cstring>

#include "wic_plugin/declared_formats.h"

namespace zel::plugin {

namespace {

bool StartsWith(const unsigned char* head, std::size_t size, const char* bytes, std::size_t count) {
  return size >= count && std::memcmp(head, bytes, count) == 0;
}


}  // namespace

Signature SniffSignature(const unsigned char* head, std::size_t size) {
  if (head == nullptr) return Signature::kNone;
  if (StartsWith(head, size, "\xFF\xD8\xFF", 3)) return Signature::kJpeg;
  if (StartsWith(head, size, "\x89PNG\r\n\x1A\n", 8)) return Signature::kPng;
  if (StartsWith(head, size, "GIF87a", 6) || StartsWith(head, size, "GIF89a", 6)) return Signature::kGif;
  if (StartsWith(head, size, "II*\0", 4) || StartsWith(head, size, "MM\0*", 4)) return Signature::kTiff;
  return Signature::kNone;
}

bool ComputeRowLayout(std::uint32_t width, std::uint32_t height, unsigned bitCount, RowLayout* layout) {
  if (bitCount != 24 && bitCount != 32) return false;
  if (width == 0 || height == 0) return false;
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (pixels > kMaxPixels) return false;
  // Within the pixel limit the image is at most 1 GiB plus 3 bytes of padding per row; the
  // check below keeps the size a positive 32-bit value whatever the limit becomes.
  const std::uint64_t stride = (std::uint64_t{width} * (bitCount / 8) + 3) / 4 * 4;
  const std::uint64_t imageSize = stride * height;
  if (imageSize > 0x7FFFFFFFu) return false;
  layout->stride = static_cast<std::uint32_t>(stride);
  layout->imageSize = static_cast<std::uint32_t>(imageSize);
  return true;
}

bool AllOpaque(const unsigned char* bgra, std::size_t pixelCount) {
  for (std::size_t i = 0; i < pixelCount; ++i) {
    if (bgra[i * 4 + 3] != 0xFF) return false;
  }
  return true;
}

void PackBgraToBgr(unsigned char* pixels, std::uint32_t width, std::uint32_t height) {
  const std::size_t sourceStride = std::size_t{width} * 4;
  const std::size_t packedRow = std::size_t{width} * 3;
  const std::size_t targetStride = (packedRow + 3) / 4 * 4;
  // Every target byte lies at or before the source byte it comes from, so a forward walk never
  // overwrites a pixel it has still to read.
  for (std::size_t y = 0; y < height; ++y) {
    const unsigned char* source = pixels + y * sourceStride;
    unsigned char* target = pixels + y * targetStride;
    for (std::size_t x = 0; x < width; ++x) {
      target[x * 3 + 0] = source[x * 4 + 0];
      target[x * 3 + 1] = source[x * 4 + 1];
      target[x * 3 + 2] = source[x * 4 + 2];
    }
    for (std::size_t pad = packedRow; pad < targetStride; ++pad) target[pad] = 0;
  }
}

void FlipRows(unsigned char* pixels, std::size_t stride, std::uint32_t height) {
  if (height < 2) return;
  unsigned char* top = pixels;
  unsigned char* bottom = pixels + (height - 1) * stride;
  while (top < bottom) {
    for (std::size_t i = 0; i < stride; ++i) {
      const unsigned char byte = top[i];
      top[i] = bottom[i];
      bottom[i] = byte;
    }
    top += stride;
    bottom -= stride;
  }
}

int CopyPluginInfo(int number, char* buffer, int bufferLength) {
  return CopyInfoText(number, BuildInfoPairs(nullptr, bufferLength), buffer, bufferLength);
}

}  // namespace zel::plugin
