#include "wic_plugin/jpeg_segments.h"

namespace zel::plugin {

bool WalkJpegSegments(const unsigned char* file, std::size_t size, LoneMarkers lone, const SegmentReader& read) {
  std::size_t at = 2;  // past the start-of-image marker
  while (at + 2 <= size) {
    if (file[at] != 0xFF) return false;  // not a marker: the segment chain is damaged
    const unsigned marker = file[at + 1];
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      if (lone == LoneMarkers::kRefuse) return false;
      at += 2;
      continue;
    }
    if (marker == 0xD9) return false;  // the end before any compressed data
    if (at + 4 > size) return false;
    const std::size_t segment = std::size_t{file[at + 2]} << 8 | file[at + 3];  // counts its own two bytes
    if (segment < 2 || segment > size - at - 2) return false;
    switch (read(marker, file + at + 4, segment - 2)) {
      case SegmentStep::kNext: break;
      case SegmentStep::kFound: return true;
      case SegmentStep::kFailed: return false;
    }
    at += 2 + segment;
  }
  return false;
}

}  // namespace zel::plugin
