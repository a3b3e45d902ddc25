// Where a thumbnail's picture goes: the display position decides the shape of the frame that
// stands for the desktop (the picture's own proportions, or the primary monitor's) and how the
// picture fills it. Also the texts a thumbnail shows instead of a picture. Window-free, so the
// rule is built and tested natively as well.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

// How a display position shows the picture on the desktop.
enum class ThumbnailFit {
  kOwnProportions,  // centred or tiled: the picture at its own proportions
  kStretch,         // stretched over the monitor
  kCover,           // scaled to cover the monitor, the overhang cut off
  kLetterbox,       // scaled to fit inside the monitor, bars around it
};

// The fit of a display position, by its desktop "WallPaperStyle": 0 (centre, tile) keeps the
// picture's proportions, 6 fits, 10 fills, and 2 and every other style stretch. A position without
// a row of its own uses the default row, as the changer does.
ThumbnailFit ThumbnailFitFor(std::int32_t position);
ThumbnailFit ThumbnailFitForStyle(int wallPaperStyle);

struct ThumbnailSize {
  int width = 0;
  int height = 0;
};

struct ThumbnailRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

inline bool operator==(const ThumbnailRect& a, const ThumbnailRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The frame inside the control, the part of the picture drawn and where it goes inside the frame.
// Frame parts the picture does not cover (letterboxing) are black.
struct ThumbnailLayout {
  ThumbnailRect frame;    // in the control, centred
  ThumbnailRect source;   // in the picture's pixels
  ThumbnailRect picture;  // in the frame
};

// Lays out a picture of the given size (as converted: already doubled where the position doubles)
// for a display position, a primary monitor and a control. Sizes below 1 count as 1; the frame is
// the largest of its shape that fits the control, and never smaller than 1 by 1.
ThumbnailLayout LayoutThumbnail(std::int32_t position, ThumbnailSize picture, ThumbnailSize monitor,
                                ThumbnailSize control);
ThumbnailLayout LayoutThumbnailFor(ThumbnailFit fit, ThumbnailSize picture, ThumbnailSize monitor,
                                   ThumbnailSize control);

// What a thumbnail shows.
enum class ThumbnailOutcome {
  kEmpty,        // nothing asked for (no row selected)
  kLoading,      // the picture is being decoded
  kShown,        // the picture
  kNoPicture,    // the row names no picture: the base wallpaper stands in
  kMissing,      // no file of that name
  kUndecodable,  // no plug-in decodes it, or the file is broken
  kFolderEmpty,  // a folder entry whose folder holds no picture that can be shown
};

// The string id (setup/resource.h) of the text shown in place of the picture; 0 (no text) for
// kEmpty and kShown.
int ThumbnailText(ThumbnailOutcome outcome);

}  // namespace zel
