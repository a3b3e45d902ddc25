/*
 * Decides when the loop list is due for a pick and carries the loop position between processes in
 * a small file. The position is lowered by one on writing, and reading returns the stored value as
 * it is.
 */
#include "schedule/loop_position.h"

#include "shared/file_list.h"
#include "shared/full_path.h"
#include "shared/text_stream.h"

namespace zel {

bool LoopPickDue(const LoopState& loop, std::int64_t now, std::int64_t interval) {
  if (loop.pickNow) return true;               // the next picture was asked for
  if (loop.lastLoopChange < 0) return true;    // no pick yet
  if (loop.lastLoopChange > now) return true;  // the clock went back past the last pick
  // The checks above leave a last pick no later than now: after one at 1000 with interval 60, 1059
  // is not due and 1060 is.
  return now - loop.lastLoopChange >= interval;
}

// Position 5 gives 4; position 0 gives -1, the same as no pick.
std::int32_t HandOverValue(std::int32_t loopPosition) { return loopPosition >= 0 ? loopPosition - 1 : -1; }

bool WriteCurrentPosition(ISystem& system, std::int32_t loopPosition) {
  CFileWriter writer(LineEnds::kText);
  writer.WriteInt32(HandOverValue(loopPosition));
  const std::string path = GetFullPath(system, GetUserFileName(system, kCurrentPositionFileName));
  return ReplaceFileContent(system, path, writer.Bytes());
}

std::optional<std::int32_t> ReadCurrentPosition(ISystem& system) {
  CFileReader reader;
  // The common file is tried only when the per-user one does not open; a per-user file that is too
  // short gives no position.
  if (!reader.Open(system, GetFullPath(system, GetUserFileName(system, kCurrentPositionFileName)), LineEnds::kText) &&
      !reader.Open(system, GetFullPath(system, kCurrentPositionFileName), LineEnds::kText)) {
    return std::nullopt;
  }
  unsigned char bytes[4];
  if (reader.Read(bytes, 4) < 4) return std::nullopt;
  return ReadInt32(bytes);
}

}  // namespace zel
