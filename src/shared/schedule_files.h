// The eight schedule files, one per change mode, and how the editor's list pages turn them into
// rows of texts and back.
//
// Seven are text files (every LF stored as CR LF, a byte 0x1A plain data, a last line without a
// line end not used); the combination flags file is 24 plain bytes. Readers open the per-user
// file ("<user>_zel_Daily.dat"), else the bare base name as a common default; writers write only
// the per-user file, and always as a complete replacement, so a failed write leaves the old file.
//
//   zel_Daily.dat         366 keyed lines: "MMDD" directly followed by the picture
//   zel_DayByDay.dat      31 lines, day 1 first          zel_EveryMon.dat    12 lines, January first
//   zel_DayOfTheWeek.dat  7 lines, Sunday first          zel_EveryHour.dat   24 lines, hour 0 first
//   zel_EveryMin.dat      60 lines, minute 0 first
//   zel_Loop.dat          16-byte header (exit-after-change flag, random flag, update interval in
//                         seconds, picture count; translated like the lines), then one line per picture
//   zel_Combination.dat   six 32-bit flags indexed by mode: month-day, day of the month, weekday,
//                         month, hour, minute
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/save_result.h"
#include "shared/settings.h"
#include "shared/text_stream.h"

namespace zel {

class ISystem;

// The longest line of the loop list that the changer takes; longer lines keep their first bytes.
constexpr std::size_t kMaxLoopLine = 1024;

constexpr std::int32_t kDefaultLoopInterval = 3600;

// The base name of a mode's schedule file ("zel_Daily.dat" ... "zel_Loop.dat").
const char* ScheduleBaseName(ChangeMode mode);

// The number of fixed slots of a mode's file: 366 for Daily, 31, 7, 12, 24 and 60 for the slot
// modes; 0 for Loop (no fixed rows) and Combination (no lines).
std::size_t ScheduleSlotCount(ChangeMode mode);

// Opens a mode's schedule file for reading: the per-user name, else the bare base name, both in
// the current folder. Text modes are opened with CR LF translation, Combination as plain bytes.
// False when neither opens.
bool OpenScheduleFile(ISystem& system, ChangeMode mode, CFileReader* reader);

// The full path the editor writes a mode's schedule file to (always the per-user name).
std::string ScheduleWritePath(ISystem& system, ChangeMode mode);

// The loop file's header. The defaults are those of the update interval dialog, and they stay
// for every field the file does not hold.
struct LoopHeader {
  std::int32_t exitAfterChange = 0;  // kept and written back; the changer does nothing with it
  std::int32_t random = 0;           // non-zero: the changer picks at random
  std::int32_t interval = kDefaultLoopInterval;  // seconds a picture stays
  std::int32_t count = 0;            // picture lines that follow, as the changer counts them
};

// Reads up to the sixteen header bytes over the defaults (a short file keeps the defaults for the
// bytes it lacks).
LoopHeader ReadLoopHeader(CFileReader& reader);

// The six combination flags, indexed by change mode 0 to 5.
using CombinationFlags = std::array<std::int32_t, 6>;

// All six set, then up to 24 bytes of the per-user file (else the common one) over them: a missing
// file means all six, a short file replaces only the start of the block.
CombinationFlags ReadCombinationFlags(ISystem& system);
// Writes the 24 bytes into the per-user file. False when it cannot be written (the old file stays).
bool WriteCombinationFlags(ISystem& system, const CombinationFlags& flags);

// One list page's content as texts: per row one text per column, the picture last. The calendar
// modes have fixed rows with their labels; the loop list has a single picture column.
struct ScheduleRows {
  ChangeMode mode = kDaily;
  std::vector<std::vector<std::string>> rows;
  // Loop only: the update interval dialog's values (the picture count is the row count on save).
  // The two flags are the header's 32-bit values, so that one loaded is saved as it was.
  std::int32_t exitAfterChange = 0;
  std::int32_t random = 0;
  std::int32_t interval = kDefaultLoopInterval;
};

// Columns of a page's rows: 3 for Daily (month, day, picture), 1 for Loop, 2 for the others.
std::size_t ScheduleColumnCount(ChangeMode mode);

// The fixed rows of a mode with their labels and empty pictures: Daily 366 rows "%02d" month and
// day over a leap year; DayByDay "%2d" 1..31; DayOfTheWeek "日曜日".."土曜日"; EveryMon "%2d"
// 1..12; EveryHour "%2d" 0..23; EveryMin "%2d" 0..59; Loop none.
ScheduleRows MakeFixedRows(ChangeMode mode);

// What a list page shows when it is built: the fixed rows with their pictures from the file (line
// k fills row k, the text after the four key characters for Daily, the whole line otherwise, each
// through GetFullPath), or for Loop one row per line and the header's values. Lines are taken up
// to 511 bytes each, at most as many as the mode has rows. A missing file gives empty pictures, or
// no loop rows and the dialog's defaults.
ScheduleRows LoadScheduleRows(ISystem& system, ChangeMode mode);

// The file bytes for rows as they stand, nothing sorted, skipped or checked: Daily month, day and
// picture joined, slot modes the picture, Loop the header with the current row count and then the
// pictures; each row one line.
std::string ScheduleFileBytes(const ScheduleRows& rows);

// Writes rows into the per-user file of their mode as one complete replacement. On failure
// (kWriteFailed) the old file stays byte for byte. path names the file as the editor's failure
// message names it: the per-user file name for the slot modes, the bare base name for Daily and
// Loop. Combination has no list page: nothing is written, kNoListPage with no path.
SaveResult SaveScheduleRows(ISystem& system, const ScheduleRows& rows);

}  // namespace zel
