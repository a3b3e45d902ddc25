// Turning and mirroring decoded rows upright, by the orientation values 1 to 8.
#include "wic_plugin/upright_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zel::plugin {
namespace {

// The stored picture, 3 x 2 pixels named by letters:
//   a b c
//   d e f
// Each pixel is four bytes: its letter and three bytes that tell the pixels apart as well.
constexpr std::uint32_t kWidth = 3;
constexpr std::uint32_t kHeight = 2;
const char kStored[] = "abcdef";

std::vector<unsigned char> Pixels(const std::string& letters) {
  std::vector<unsigned char> bytes;
  for (char letter : letters) {
    const unsigned char c = static_cast<unsigned char>(letter);
    bytes.insert(bytes.end(), {c, static_cast<unsigned char>(c + 1), static_cast<unsigned char>(c * 3),
                               static_cast<unsigned char>(255 - c)});
  }
  return bytes;
}

std::string Letters(const std::vector<unsigned char>& pixels) {
  std::string letters;
  for (std::size_t i = 0; i < pixels.size(); i += 4) letters.push_back(static_cast<char>(pixels[i]));
  return letters;
}

TEST(PluginUprightRows, EveryOrientationGivesTheUprightPicture) {
  struct Case {
    int orientation;
    std::uint32_t width, height;
    const char* upright;  // rows top-down, one after the other
  } cases[] = {
      {1, 3, 2, "abc" "def"},         // as stored
      {2, 3, 2, "cba" "fed"},         // mirrored left to right
      {3, 3, 2, "fed" "cba"},         // turned by a half
      {4, 3, 2, "def" "abc"},         // mirrored top to bottom
      {5, 2, 3, "ad" "be" "cf"},      // stored rows are the columns, first row on the left
      {6, 2, 3, "da" "eb" "fc"},      // turned a quarter clockwise
      {7, 2, 3, "fc" "eb" "da"},      // stored rows are the columns from the right, upwards
      {8, 2, 3, "cf" "be" "ad"},      // turned a quarter anticlockwise
      {0, 3, 2, "abc" "def"},         // values outside 1 to 8 leave the picture as stored
      {9, 3, 2, "abc" "def"},
  };
  const std::vector<unsigned char> stored = Pixels(kStored);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    std::uint32_t width = 0, height = 0;
    UprightSize(c.orientation, kWidth, kHeight, &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(SwapsWidthAndHeight(c.orientation), c.width != kWidth);

    // The whole picture as one band, and row by row as bands arrive from the decoder; the target
    // is exactly the upright picture's size, so a pixel placed outside it is caught.
    std::vector<unsigned char> whole(stored.size(), 0);
    PlaceUprightBand(stored.data(), 0, kHeight, kWidth, kHeight, c.orientation, whole.data());
    EXPECT_EQ(Letters(whole), c.upright);
    EXPECT_EQ(whole, Pixels(c.upright)) << "every byte of each pixel moves with it";

    std::vector<unsigned char> byRows(stored.size(), 0);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      PlaceUprightBand(stored.data() + y * kWidth * 4, y, 1, kWidth, kHeight, c.orientation, byRows.data());
    }
    EXPECT_EQ(Letters(byRows), c.upright);

    // A band that claims more rows than the picture has left places only the rows there are.
    std::vector<unsigned char> overlong(stored.size(), 0);
    const std::vector<unsigned char> padded = Pixels(std::string(kStored) + "xyz");
    PlaceUprightBand(padded.data(), 0, kHeight + 1, kWidth, kHeight, c.orientation, overlong.data());
    EXPECT_EQ(Letters(overlong), c.upright);
    PlaceUprightBand(padded.data(), kHeight, 1, kWidth, kHeight, c.orientation, overlong.data());
    EXPECT_EQ(Letters(overlong), c.upright) << "a band below the picture changes nothing";
  }
}

// Bands of several rows with a short last band, on a picture whose sides differ by more than one.
TEST(PluginUprightRows, BandsOfAnySizeMakeTheSamePicture) {
  constexpr std::uint32_t width = 5, height = 7;
  std::string letters;
  for (std::uint32_t i = 0; i < width * height; ++i) letters.push_back(static_cast<char>('A' + i));
  const std::vector<unsigned char> stored = Pixels(letters);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    std::vector<unsigned char> reference(stored.size(), 0);
    PlaceUprightBand(stored.data(), 0, height, width, height, orientation, reference.data());
    for (std::uint32_t bandRows : {2u, 3u, 4u}) {
      std::vector<unsigned char> banded(stored.size(), 0);
      for (std::uint32_t top = 0; top < height; top += bandRows) {
        const std::uint32_t count = std::min(bandRows, height - top);
        PlaceUprightBand(stored.data() + top * width * 4, top, count, width, height, orientation, banded.data());
      }
      EXPECT_EQ(banded, reference) << "bands of " << bandRows;
    }
    // Each pixel lands exactly once.
    std::string sorted = Letters(reference);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, letters);
  }
  // The corners of the quarter turn clockwise: the stored bottom-left pixel is the upright top-left.
  std::vector<unsigned char> turned(stored.size(), 0);
  PlaceUprightBand(stored.data(), 0, height, width, height, 6, turned.data());
  const std::string upright = Letters(turned);  // 7 x 5
  EXPECT_EQ(upright.front(), letters[(height - 1) * width]);
  EXPECT_EQ(upright[height - 1], letters[0]);
  EXPECT_EQ(upright.back(), letters[width - 1]);
}

}  // namespace
}  // namespace zel::plugin
