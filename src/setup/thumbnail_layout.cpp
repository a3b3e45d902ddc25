/*
 * Works out from sizes alone where a thumbnail's picture is drawn. A display position gives a
 * desktop style, the style a fit, and the fit the frame's shape. The frame is fitted into the
 * control first, because the parts of the picture and of the frame that are used are then derived
 * from it.
 */
#include "setup/thumbnail_layout.h"

#include <algorithm>

#include "picture/display_position.h"
#include "setup/resource.h"

namespace zel {

namespace {

// The desktop styles that do not stretch.
constexpr int kStyleOwnProportions = 0;
constexpr int kStyleFit = 6;
constexpr int kStyleFill = 10;

ThumbnailSize AtLeastOne(ThumbnailSize size) { return {std::max(size.width, 1), std::max(size.height, 1)}; }

// a * b / c rounded to the nearest integer, at least 1.
int Scaled(int a, int b, int c) {
  // Widened before multiplying, since two large pixel sizes can overflow an int.
  const long long product = static_cast<long long>(a) * b;
  // Adding half of c rounds to the nearest: 100 * 90 / 133 gives (9000 + 66) / 133 = 68.
  return static_cast<int>(std::max(1LL, (product + c / 2) / c));
}

// The largest rectangle of shape's proportions inside box, centred in it.
ThumbnailRect FitInside(ThumbnailSize shape, ThumbnailSize box) {
  ThumbnailRect rect;
  // Compares proportions by cross-multiplying: for 1920 by 1080 in 160 by 120, 230400 > 172800, so
  // the width fills the box and the height becomes 90, at y 15.
  if (static_cast<long long>(shape.width) * box.height <= static_cast<long long>(shape.height) * box.width) {
    rect.height = box.height;
    rect.width = std::min(box.width, Scaled(shape.width, box.height, shape.height));
  } else {
    rect.width = box.width;
    rect.height = std::min(box.height, Scaled(shape.height, box.width, shape.width));
  }
  rect.x = (box.width - rect.width) / 2;
  rect.y = (box.height - rect.height) / 2;
  return rect;
}

}  // namespace

ThumbnailFit ThumbnailFitFor(std::int32_t position) { return ThumbnailFitForStyle(DisplayRowFor(position).style); }

ThumbnailFit ThumbnailFitForStyle(int wallPaperStyle) {
  switch (wallPaperStyle) {
    case kStyleOwnProportions:
      return ThumbnailFit::kOwnProportions;
    case kStyleFit:
      return ThumbnailFit::kLetterbox;
    case kStyleFill:
      return ThumbnailFit::kCover;
    default:
      return ThumbnailFit::kStretch;
  }
}

ThumbnailLayout LayoutThumbnail(std::int32_t position, ThumbnailSize picture, ThumbnailSize monitor,
                                ThumbnailSize control) {
  return LayoutThumbnailFor(ThumbnailFitFor(position), picture, monitor, control);
}

ThumbnailLayout LayoutThumbnailFor(ThumbnailFit fit, ThumbnailSize picture, ThumbnailSize monitor,
                                   ThumbnailSize control) {
  // Keeps the divisors in Scaled from being zero.
  picture = AtLeastOne(picture);
  monitor = AtLeastOne(monitor);
  control = AtLeastOne(control);

  ThumbnailLayout layout;
  layout.frame = FitInside(fit == ThumbnailFit::kOwnProportions ? picture : monitor, control);
  const ThumbnailSize frame = {layout.frame.width, layout.frame.height};
  layout.source = {0, 0, picture.width, picture.height};
  layout.picture = {0, 0, frame.width, frame.height};
  // Letterboxing shrinks the target, covering shrinks the source. For a 4000 by 3000 picture and a
  // 160 by 90 frame, the target becomes 120 by 90 at x 20, or the source 4000 by 2250 at y 375.
  if (fit == ThumbnailFit::kLetterbox) {
    layout.picture = FitInside(picture, frame);
  } else if (fit == ThumbnailFit::kCover) {
    // The middle part of the picture that has the frame's proportions.
    layout.source = FitInside(frame, picture);
  }
  return layout;
}

int ThumbnailText(ThumbnailOutcome outcome) {
  switch (outcome) {
    case ThumbnailOutcome::kLoading: return IDS_THUMB_LOADING;
    case ThumbnailOutcome::kNoPicture: return IDS_THUMB_NO_PICTURE;
    case ThumbnailOutcome::kMissing: return IDS_THUMB_MISSING;
    case ThumbnailOutcome::kUndecodable: return IDS_THUMB_UNDECODABLE;
    case ThumbnailOutcome::kFolderEmpty: return IDS_THUMB_FOLDER_EMPTY;
    case ThumbnailOutcome::kEmpty:
    case ThumbnailOutcome::kShown:
      break;
  }
  return 0;
}

}  // namespace zel
