// Window-free parts of the bundled image plug-in zel_wic.spi: recognising a picture by its first
// bytes, the row layout of the returned bitmap with its size limits, turning the decoder's
// top-down BGRA rows into the bottom-up rows a bitmap carries, and the plug-in's information texts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel::plugin {

// The formats recognised by their signature bytes alone.
enum class Signature { kNone, kJpeg, kPng, kGif, kTiff };

// Looks at the first size bytes of a file (the host passes 2,048, zero-filled past a short file).
Signature SniffSignature(const unsigned char* head, std::size_t size);

// Largest picture the plug-in hands back: 2^28 pixels (1 GiB at 32 bits per pixel), far beyond
// any wallpaper and still within what a 32-bit process can address.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;

struct RowLayout {
  std::uint32_t stride;     // bytes per row, padded to a multiple of 4
  std::uint32_t imageSize;  // stride * height
};

// The layout of a width x height picture at bitCount (24 or 32) bits per pixel. False for an
// empty picture, one beyond kMaxPixels, or any other bit count.
bool ComputeRowLayout(std::uint32_t width, std::uint32_t height, unsigned bitCount, RowLayout* layout);

// True when every one of pixelCount BGRA pixels has alpha 255.
bool AllOpaque(const unsigned char* bgra, std::size_t pixelCount);

// Rewrites height rows of width BGRA pixels (rows of width * 4 bytes, one after the other) in
// place as rows of BGR pixels padded to a multiple of 4 bytes; the padding bytes become 0.
void PackBgraToBgr(unsigned char* pixels, std::uint32_t width, std::uint32_t height);

// Reverses the order of height rows of stride bytes in place (top-down <-> bottom-up).
void FlipRows(unsigned char* pixels, std::size_t stride, std::uint32_t height);

// The answer to GetPluginInfo from the fixed texts alone (the version, the name and the fixed pair,
// declared_formats.h): copies text number `number` into buffer (at most bufferLength - 1
// characters and a terminating zero) and returns the number of characters copied; 0 for an
// unknown number or no buffer.
int CopyPluginInfo(int number, char* buffer, int bufferLength);

}  // namespace zel::plugin
