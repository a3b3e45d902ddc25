// How the schedule editor shows a folder entry (a stored path with a final backslash, which stands
// for the pictures of the folder and its subfolders): the list pages' text with the number of
// pictures found, the thumbnail's caption naming the picture the entry shows now, and where
// フォルダ追加 puts a chosen folder. The count is the editor's own, made in the background and
// never stored. Window-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "setup/editor_texts.h"
#include "setup/schedule_list_model.h"
#include "shared/settings.h"
#include "shared/system.h"

namespace zel {

// What a list page knows of a folder entry's pictures.
enum class FolderCountState {
  kCounting,    // the count is being made
  kCounted,     // pictures and leftOut hold it
  kUnreadable,  // the folder is missing or cannot be read
};
struct FolderCount {
  FolderCountState state = FolderCountState::kCounting;
  std::size_t pictures = 0;
  std::size_t leftOut = 0;  // picture files whose names the code page cannot hold, without a short name
};

// A number with a comma between each group of three digits: "1,204".
std::wstring GroupedNumber(std::size_t number);

// A folder entry as a list page shows it: the stored path (its final backslash included), two
// spaces and the count in brackets, "C:\Photos\  (1,204 枚)".
std::wstring FolderEntryShown(const IEditorTexts& texts, const std::string& folder, const FolderCount& count);

// The caption of a thumbnail that shows a folder entry's picture: the picture's file name and
// that it is the folder's first (a loop entry, which starts at its first picture) or the one the
// row shows now (a timed schedule's row).
std::wstring FolderThumbnailCaption(const IEditorTexts& texts, bool firstPicture, const std::string& picture);

// The file name of a full path (what follows its last backslash, by characters of the code page).
std::string FileNameOf(const std::string& path);

// フォルダ追加: on the loop page the folder becomes a new row where 追加 puts one (before the
// selected row, else at the end) and is marked; on a timed schedule's page it becomes the marked
// row's picture. False (nothing changes) on a timed page without a marked row.
bool AddFolderEntry(ChangeMode mode, IRowList& list, const std::string& folder);

// Folder entries dropped on a timed schedule's page (as stored, each with its final backslash):
// the marked row's picture becomes the first, the next rows' pictures the others in the drop's
// order, up to the page's last row (folders beyond it are not taken); the mark stays. False
// (nothing changes) without a marked row. フォルダ追加 on such a page is this with one folder.
bool PlaceFolderEntries(ChangeMode mode, IRowList& list, const std::vector<std::string>& folders);

// The turn number of a timed schedule's row (row: its index among the page's fixed rows) for a
// thumbnail at the local time now: the period number (PeriodNumber) of the row's period that
// stands now, else of its next one (the next 9:00 for the hour-9 row, the next 29 February, the
// next month with a 31st). The sun's entries take the day's number; the loop 0 (its first).
std::int64_t RowTurnNear(ChangeMode mode, int row, const LocalTimeFields& now);

// The local date of a day number (days from 1970-01-01), its weekday set, at 00:00.
LocalTimeFields LocalDateOfDay(std::int64_t day);

}  // namespace zel
