// What a picture's own header says about it, read without decoding it: the size, bits per pixel
// and resolution of its first image, for the answer to GetPictureInfo. The imaging component
// decodes a whole picture on some systems just to give these, which costs a photo hundreds of
// milliseconds; the header holds them in its first bytes.
//
// Only what the header states with certainty is answered, and only in the way the imaging
// component's own decoders answer it: a JPEG in baseline, extended or progressive form with 1, 3
// or 4 components, a PNG of any valid colour type without a transparency chunk on a grey or
// colour picture, a GIF without a pixel aspect ratio. Anything else (another format or form,
// a header cut short or damaged, values a decoder would refuse) is left to the imaging component.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel::plugin {

// The first image of a picture as stored, before the orientation is applied.
struct PictureHeader {
  std::uint32_t width;
  std::uint32_t height;
  // Bits per pixel of the pixel format the imaging component's decoder gives the picture:
  // 8 (grey), 24 (colour) or 32 (CMYK) for a JPEG, as in the PNG's own format for a PNG, 8 for a GIF.
  short bitsPerPixel;
  // Dots per inch as the decoder states them (96 where the picture states none).
  double dpiX;
  double dpiY;
  // The orientation (1 to 8) the picture records, 1 for formats without one.
  int orientation;
};

// Reads the header of the picture in the size bytes given; false when the answer is not certain,
// and then the picture must be opened by the imaging component. Reads only within the bytes.
bool ReadPictureHeader(const unsigned char* file, std::size_t size, PictureHeader* header);

// The header of the picture as shown upright: width and height, and the resolutions across and
// down, swapped for the orientations that turn it a quarter (5 to 8).
PictureHeader UprightPictureHeader(const PictureHeader& stored);

// A resolution in dots per inch as PictureInfo holds it: rounded, 0 for none or nonsense.
std::uint16_t DensityField(double dpi);

}  // namespace zel::plugin
