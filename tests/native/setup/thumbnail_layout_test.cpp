// The thumbnail's geometry: which display positions keep the picture's proportions and which take
// the monitor's, and where the picture lands in the frame for each way of filling it.
#include "setup/thumbnail_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace zel {
namespace {

std::string Text(const ThumbnailRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}

TEST(ThumbnailFit, EachDisplayPositionFitsAsItsDesktopStyleShows) {
  const struct {
    std::int32_t position;
    ThumbnailFit fit;
  } positions[] = {
      {0, ThumbnailFit::kOwnProportions}, {1, ThumbnailFit::kOwnProportions}, {2, ThumbnailFit::kStretch},
      {3, ThumbnailFit::kOwnProportions}, {4, ThumbnailFit::kOwnProportions}, {5, ThumbnailFit::kStretch},
      {6, ThumbnailFit::kOwnProportions}, {7, ThumbnailFit::kOwnProportions}, {8, ThumbnailFit::kStretch},
      // Positions without a row of their own go as the default row does.
      {-1, ThumbnailFit::kStretch}, {1000, ThumbnailFit::kStretch},
  };
  for (const auto& c : positions) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(ThumbnailFitFor(c.position), c.fit);
  }
  const struct {
    int style;
    ThumbnailFit fit;
  } styles[] = {
      {0, ThumbnailFit::kOwnProportions}, {2, ThumbnailFit::kStretch}, {6, ThumbnailFit::kLetterbox},
      {10, ThumbnailFit::kCover},         {22, ThumbnailFit::kStretch}, {-1, ThumbnailFit::kStretch},
  };
  for (const auto& c : styles) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(ThumbnailFitForStyle(c.style), c.fit);
  }
}

TEST(ThumbnailLayout, FramesAndPicturesForEachFit) {
  // A 400x100 picture (a 200x100 one doubled is the same), a 1600x1200 monitor, a 200x150 control.
  const ThumbnailSize wide{400, 100}, monitor{1600, 1200}, control{200, 150};
  const ThumbnailFit own = ThumbnailFit::kOwnProportions, stretch = ThumbnailFit::kStretch;
  const struct {
    const char* name;
    ThumbnailFit fit;
    ThumbnailSize picture;
    ThumbnailSize control;
    const char* frame;
    const char* source;
    const char* pictureInFrame;
  } cases[] = {
      // Centre and tile: the picture's own shape, as large as the control allows.
      {"own, wide", own, wide, control, "0,50 200x50", "0,0 400x100", "0,0 200x50"},
      {"own, tall", own, {100, 400}, control, "81,0 38x150", "0,0 100x400", "0,0 38x150"},
      // Stretch: the monitor's shape, the whole picture in it.
      {"stretch", stretch, wide, control, "0,0 200x150", "0,0 400x100", "0,0 200x150"},
      {"stretch, wide control", stretch, wide, {300, 150}, "50,0 200x150", "0,0 400x100", "0,0 200x150"},
      // Fill: the monitor's shape, the middle of the picture with that shape.
      {"cover", ThumbnailFit::kCover, wide, control, "0,0 200x150", "133,0 133x100", "0,0 200x150"},
      {"cover, tall", ThumbnailFit::kCover, {100, 400}, control, "0,0 200x150", "0,162 100x75", "0,0 200x150"},
      // Fit: the monitor's shape, the whole picture inside it with bars.
      {"letterbox", ThumbnailFit::kLetterbox, wide, control, "0,0 200x150", "0,0 400x100", "0,50 200x50"},
      {"letterbox, tall", ThumbnailFit::kLetterbox, {100, 400}, control, "0,0 200x150", "0,0 100x400", "81,0 38x150"},
      // Degenerate sizes count as 1 and never give an empty frame.
      {"zero picture", own, {0, 0}, control, "25,0 150x150", "0,0 1x1", "0,0 150x150"},
      {"hair-thin picture", own, {10000, 1}, control, "0,74 200x1", "0,0 10000x1", "0,0 200x1"},
      {"zero control", stretch, wide, {0, -5}, "0,0 1x1", "0,0 400x100", "0,0 1x1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ThumbnailLayout layout = LayoutThumbnailFor(c.fit, c.picture, monitor, c.control);
    EXPECT_EQ(Text(layout.frame), c.frame);
    EXPECT_EQ(Text(layout.source), c.source);
    EXPECT_EQ(Text(layout.picture), c.pictureInFrame);
  }
}

TEST(ThumbnailLayout, PositionsLayOutByTheirFit) {
  // Doubling is in the converted picture's size already; the position decides the frame's shape.
  const ThumbnailSize doubled{400, 100}, monitor{1600, 1200}, control{200, 150};
  EXPECT_EQ(Text(LayoutThumbnail(3, doubled, monitor, control).frame), "0,50 200x50");
  EXPECT_EQ(Text(LayoutThumbnail(8, doubled, monitor, control).frame), "0,0 200x150");
  EXPECT_EQ(Text(LayoutThumbnail(-3, doubled, monitor, control).frame), "0,0 200x150");
}

}  // namespace
}  // namespace zel
