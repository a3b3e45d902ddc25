/*
 * Holds the rules of the schedule editor's list pages, the entry dialog and the update interval,
 * and makes no window calls itself. A page fills its list with FillList, the operations then
 * change rows through IRowList, and ListRows reads the result back for saving. The selection mark
 * is the one piece of state the operations share: it decides where new rows go and which row is
 * moved or deleted. The change mode decides the columns, and thereby which cell holds the picture.
 * Labels in the cells stay in their stored form; only prompts pass through the shown form.
 */
#include "setup/schedule_list_model.h"

#include <utility>

#include "setup/resource.h"

namespace zel {

// A tab's position is its index here, so the seven list pages come first and kCombination, which
// has no list, is last.
const ChangeMode kModeTabs[kModeTabCount] = {kDaily,    kDayOfTheWeek, kEveryMon, kDayByDay,
                                             kEveryHour, kEveryMin,     kLoop,     kCombination};

const std::array<int, 6> kConditionBoxIds = {IDC_CD_DAILY,           IDC_CD_DAY_BY_DAY, IDC_CD_DAY_OF_THE_WEEK,
                                             IDC_CD_EVERY_MON,       IDC_CD_EVERY_HOUR, IDC_CD_EVERY_MIN};

namespace {

// The heading of a calendar page's label column.
int LabelHeading(ChangeMode mode) {
  // kLoop and kDaily are answered by ScheduleColumns before it asks here, so neither needs a case.
  switch (mode) {
    case kDayByDay: return IDS_HEADING_DAY;
    case kDayOfTheWeek: return IDS_HEADING_WEEKDAY;
    case kEveryMon: return IDS_HEADING_MONTH;
    case kEveryHour: return IDS_HEADING_HOUR;
    case kEveryMin: return IDS_HEADING_MINUTE;
    default: return 0;
  }
}

// A calendar row's prompt, with its label for "%s" (the weekday's label already names the day).
int EditPrompt(ChangeMode mode) {
  // kLoop and kDaily have no case because EditRequest builds their prompts itself: one takes no
  // label, the other takes two.
  switch (mode) {
    case kDayByDay: return IDS_PROMPT_DAY_BY_DAY;
    case kDayOfTheWeek: return IDS_PROMPT_DAY_OF_THE_WEEK;
    case kEveryMon: return IDS_PROMPT_EVERY_MON;
    case kEveryHour: return IDS_PROMPT_EVERY_HOUR;
    case kEveryMin: return IDS_PROMPT_EVERY_MIN;
    default: return 0;
  }
}

// Exchanges only the picture cells, so on a calendar page the labels keep their places. Both row
// numbers are checked here, which lets the move functions pass mark - 1 or mark + 1 unchecked at
// the ends of the list.
bool SwapPictures(ChangeMode mode, IRowList& list, int row, int other) {
  if (row < 0 || other < 0 || row >= list.RowCount() || other >= list.RowCount()) return false;
  const int column = PictureColumn(mode);
  std::string first = list.CellText(row, column);
  std::string second = list.CellText(other, column);
  list.SetCellText(row, column, second);
  list.SetCellText(other, column, first);
  return true;
}

}  // namespace

std::vector<ListColumn> ScheduleColumns(ChangeMode mode) {
  if (mode == kLoop) return {{IDS_HEADING_PICTURE, ColumnAlign::kLeft, 495}};
  if (mode == kDaily) {
    return {{IDS_HEADING_MONTH, ColumnAlign::kCentre, 25},
            {IDS_HEADING_DAY, ColumnAlign::kCentre, 25},
            {IDS_HEADING_PICTURE, ColumnAlign::kLeft, 450}};
  }
  return {{LabelHeading(mode), ColumnAlign::kCentre, 45}, {IDS_HEADING_PICTURE, ColumnAlign::kLeft, 450}};
}

// Relies on the picture being the last column: with the three columns of kDaily the index is 2.
int PictureColumn(ChangeMode mode) { return static_cast<int>(ScheduleColumnCount(mode)) - 1; }

// selectionMark is -1 without a mark. On a loop page with 3 rows and mark 2, moveUp is on and
// moveDown is off, since 2 is the last row.
ListButtons EnabledButtons(ChangeMode mode, int rowCount, int selectionMark) {
  ListButtons buttons;
  const bool loop = mode == kLoop;
  const bool rows = rowCount > 0;
  const bool marked = selectionMark >= 0;
  buttons.add = loop;
  buttons.edit = !loop || (rows && marked);
  buttons.remove = loop && marked && rows;
  buttons.removeAll = loop && rows;
  buttons.moveUp = loop && rows && selectionMark >= 1;
  buttons.moveDown = loop && rows && marked && selectionMark != rowCount - 1;
  buttons.interval = loop;
  buttons.addFolder = true;
  return buttons;
}

EntryRequest AddRequest(const IEditorTexts& texts) {
  EntryRequest request;
  request.prompt = texts.Text(IDS_ADD_PROMPT);
  request.pictureRequired = true;
  return request;
}

// With mark 1 the new row becomes row 1 and the old one moves down; without a mark in a list of 4
// the index is 4, which appends.
int AddIndex(const IRowList& list) {
  const int mark = list.SelectionMark();
  return mark >= 0 ? mark : list.RowCount();
}

// The row gets a single text, which fits only the loop page's one column. As the mark moves to the
// new row, a further add goes before it.
void InsertPicture(IRowList& list, int index, const std::string& picture) {
  list.InsertRow(index, {picture});
  list.SetSelectionMark(index);
}

std::wstring ShownRowLabel(const IEditorTexts& texts, ChangeMode mode, const std::string& stored) {
  if (mode == kDayOfTheWeek) {
    // The stored key is looked up among the fixed weekday rows and its position added to
    // IDS_WEEKDAY_SUNDAY, so the seven string ids must be consecutive and in the order of those
    // rows. A key that matches none is shown as stored.
    const ScheduleRows keys = MakeFixedRows(kDayOfTheWeek);
    for (std::size_t day = 0; day < keys.rows.size(); ++day) {
      if (keys.rows[day].front() == stored) return texts.Text(IDS_WEEKDAY_SUNDAY + static_cast<int>(day));
    }
  }
  return texts.Shown(stored);
}

// The row number goes to CellText unchecked, so the caller must have found a marked row first.
EntryRequest EditRequest(const IEditorTexts& texts, ChangeMode mode, const IRowList& list, int row) {
  EntryRequest request;
  request.picture = list.CellText(row, PictureColumn(mode));
  if (mode == kLoop) {
    request.prompt = texts.Text(IDS_ADD_PROMPT);
    request.pictureRequired = true;
  } else if (mode == kDaily) {
    request.prompt = texts.Text(IDS_PROMPT_DAILY, {ShownRowLabel(texts, mode, list.CellText(row, 0)),
                                                   ShownRowLabel(texts, mode, list.CellText(row, 1))});
  } else {
    request.prompt = texts.Text(EditPrompt(mode), {ShownRowLabel(texts, mode, list.CellText(row, 0))});
  }
  return request;
}

void SetPicture(ChangeMode mode, IRowList& list, int row, const std::string& picture) {
  list.SetCellText(row, PictureColumn(mode), picture);
}

void InsertDroppedFiles(IRowList& list, const std::vector<std::string>& paths) {
  // The mark is read once, before the list changes. With mark 2, two files become rows 3 and 4;
  // with no mark, -1 + 1 puts the first at row 0.
  const int mark = list.SelectionMark();
  for (std::size_t i = 0; i < paths.size(); ++i) list.InsertRow(mark + 1 + static_cast<int>(i), {paths[i]});
}

bool MovePictureUp(ChangeMode mode, IRowList& list) {
  const int mark = list.SelectionMark();
  return SwapPictures(mode, list, mark, mark - 1);
}

bool MovePictureDown(ChangeMode mode, IRowList& list) {
  const int mark = list.SelectionMark();
  return mark >= 0 && SwapPictures(mode, list, mark, mark + 1);
}

bool DeleteMarkedRow(IRowList& list) {
  const int mark = list.SelectionMark();
  if (mark < 0) return false;
  // A mark beyond the last row deletes nothing yet still returns true, so false means only that
  // there was no mark.
  if (mark < list.RowCount()) list.DeleteRow(mark);
  return true;
}

void FillList(IRowList& list, const ScheduleRows& rows) {
  list.DeleteAllRows();
  for (std::size_t i = 0; i < rows.rows.size(); ++i) list.InsertRow(static_cast<int>(i), rows.rows[i]);
}

std::vector<std::vector<std::string>> ListRows(ChangeMode mode, const IRowList& list) {
  const int columns = static_cast<int>(ScheduleColumnCount(mode));
  std::vector<std::vector<std::string>> rows;
  rows.reserve(static_cast<std::size_t>(list.RowCount()));
  for (int row = 0; row < list.RowCount(); ++row) {
    std::vector<std::string> texts;
    for (int column = 0; column < columns; ++column) texts.push_back(list.CellText(row, column));
    rows.push_back(std::move(texts));
  }
  return rows;
}

EntryOpening OpenEntry(bool pictureRequired, const std::string& fileName) {
  EntryOpening opening;
  if (pictureRequired) {
    opening.useBaseEnabled = false;
    opening.useBaseChecked = false;
    opening.nameEnabled = true;
  } else {
    opening.useBaseEnabled = true;
    // An empty file name is how an entry says that the base wallpaper is used.
    opening.useBaseChecked = fileName.empty();
    opening.nameEnabled = !fileName.empty();
  }
  return opening;
}

bool AcceptEntry(bool pictureRequired, bool useBaseChecked, const std::string& fieldText, std::string* fileName) {
  const std::string candidate = useBaseChecked ? std::string() : fieldText;
  // On refusal *fileName keeps its former value.
  if (pictureRequired && candidate.empty()) return false;
  *fileName = candidate;
  return true;
}

// 3725 seconds give 1 hour, 2 minutes and 5 seconds; JoinInterval turns these back into 3725.
IntervalParts SplitInterval(std::int32_t interval) {
  IntervalParts parts;
  parts.hours = interval / 3600;
  parts.minutes = (interval % 3600) / 60;
  parts.seconds = interval % 60;
  return parts;
}

std::int32_t JoinInterval(const IntervalParts& parts) { return parts.hours * 3600 + parts.minutes * 60 + parts.seconds; }

}  // namespace zel
