// The marker segments of a JPEG file's header, walked in one place for both of its readers (the
// picture's header and the search for its Exif block). Window-free.
#pragma once

#include <cstddef>
#include <functional>

namespace zel::plugin {

// What a reader says of one segment.
enum class SegmentStep {
  kNext,    // on to the next segment
  kFound,   // the walk ends: the reader has what it looked for
  kFailed,  // the walk ends: the header is not one the reader takes
};

// How the markers without a length (TEM, a start of image again, the restart markers) count
// before the first scan: passed over, or a damaged header.
enum class LoneMarkers { kSkip, kRefuse };

// Reads the payload of one segment: its marker, the bytes after its length and their number.
using SegmentReader = std::function<SegmentStep(unsigned marker, const unsigned char* payload, std::size_t payloadSize)>;

// Walks the marker segments of a JPEG file from the one after the start-of-image marker, handing
// each segment with a length to `read`, until it says kFound (true) or kFailed (false). False as
// well for a damaged chain (a byte that is no marker), a segment that runs past the file's end,
// the end-of-image marker, a lone marker where those are refused, and the file's end. Fill bytes
// before a marker are passed over. Every step moves on by one byte at least, so the walk ends.
bool WalkJpegSegments(const unsigned char* file, std::size_t size, LoneMarkers lone, const SegmentReader& read);

}  // namespace zel::plugin
