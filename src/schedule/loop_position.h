// The loop state of one changer process and its hand-over to the next one through the
// current-position file "<user>_zel_cp.dat": one 32-bit little-endian value in the text form of
// the data files (a byte 0x0A is stored as 0x0D 0x0A).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zel {

class ISystem;

constexpr const char kCurrentPositionFileName[] = "zel_cp.dat";

struct LoopState {
  // When the loop list was last picked from, in seconds since 1970 (64 bits: past 2038 too; only
  // the position is handed over); -1: not yet.
  std::int64_t lastLoopChange = -1;
  std::int32_t loopPosition = -1;  // place of the expanded loop list picked last; -1: none
  // The full path of the picture that pick gave (empty: none yet, or a handed-over position): when
  // the expanded list changed since, the next pick in turn goes on after it where it now stands,
  // or from its place where it is gone. Not handed over.
  std::string picked;
};

// Whether the loop list is due for a pick at `now`, with the list's update interval in seconds:
// when no pick was made yet, when the interval has passed since the last one, or when the last one
// lies after now (the clock was set back: waiting for it to come round again would keep one
// picture for as long as it went back). An interval under a second makes every call due. The
// selection, the per-monitor loop, the tick gate and the next change time all ask this one rule.
bool LoopPickDue(const LoopState& loop, std::int64_t now, std::int64_t interval);

// The value a quitting changer hands over: loop position - 1, so that the successor's first
// sequential pick lands on the entry shown last; -1 when no entry was picked.
std::int32_t HandOverValue(std::int32_t loopPosition);

// Writes the hand-over value into the per-user position file. False when it cannot be written.
bool WriteCurrentPosition(ISystem& system, std::int32_t loopPosition);

// The loop position handed over: from the per-user file, else the common "zel_cp.dat"; none when
// neither opens or the file holds fewer than four bytes.
std::optional<std::int32_t> ReadCurrentPosition(ISystem& system);

}  // namespace zel
