// The schedule editor's logic without windows: the mode dialog's tabs, the columns of each list
// page, which of a page's buttons are enabled, what 追加, 編集, the drops and the moves do to the
// rows and the selection mark, the entry dialog's inputs and answers, the update interval's
// hours, minutes and seconds, and the display-conditions page's boxes.
//
// The rows live in the page's list control; the operations here work on them through IRowList,
// which the list control implements on Windows and a vector of rows implements in the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "setup/editor_texts.h"
#include "shared/schedule_files.h"
#include "shared/settings.h"

namespace zel {

// The rows of a list page and its selection mark, as the page's list control holds them.
class IRowList {
 public:
  virtual ~IRowList() = default;
  virtual int RowCount() const = 0;
  // -1 when there is none.
  virtual int SelectionMark() const = 0;
  virtual void SetSelectionMark(int row) = 0;
  virtual std::string CellText(int row, int column) const = 0;
  virtual void SetCellText(int row, int column, const std::string& text) = 0;
  // Inserts a row before index (index = RowCount() appends); texts has one text per column.
  virtual void InsertRow(int index, const std::vector<std::string>& texts) = 0;
  virtual void DeleteRow(int index) = 0;
  virtual void DeleteAllRows() = 0;
};

// The mode dialog's eight tabs in order, each labelled with its mode's name (ModeName): seven
// list pages and the display-conditions page.
constexpr int kModeTabCount = 8;
constexpr int kListPageCount = 7;
extern const ChangeMode kModeTabs[kModeTabCount];

// One column of a list page.
enum class ColumnAlign { kLeft, kCentre };
struct ListColumn {
  int headingId;  // a string id (setup/resource.h)
  ColumnAlign align;
  int width;  // pixels
};
// A page's columns, the picture column "壁紙名" last.
std::vector<ListColumn> ScheduleColumns(ChangeMode mode);
// The index of the picture column.
int PictureColumn(ChangeMode mode);

// The seven buttons of a list page.
struct ListButtons {
  bool add = false;        // IDC_SL_ADD 追加
  bool edit = false;       // IDC_SL_EDIT 編集
  bool remove = false;     // IDC_SL_DELETE 削除
  bool removeAll = false;  // IDC_SL_DELETE_ALL 全削除
  bool moveUp = false;     // IDC_SL_MOVE_UP 上に移動
  bool moveDown = false;   // IDC_SL_MOVE_DOWN 下に移動
  bool interval = false;   // IDC_SL_INTERVAL 更新間隔設定
  bool addFolder = false;  // IDC_SL_ADD_FOLDER フォルダ追加
};
// Only the loop page adds, deletes and moves rows; on the calendar pages 編集 is always enabled.
// フォルダ追加 is enabled on every page: a new row on the loop page, the marked row's picture on
// a calendar page (which, like 編集, says "未選択です" without a marked row).
ListButtons EnabledButtons(ChangeMode mode, int rowCount, int selectionMark);

// The wallpaper entry dialog's three inputs.
struct EntryRequest {
  std::string picture;  // stored bytes
  std::wstring prompt;  // shown
  bool pictureRequired = false;
};

// 追加 (loop page): the entry dialog's inputs and the index the new row goes to, the selection
// mark (so the new row goes before the selected one) or the end of the list.
EntryRequest AddRequest(const IEditorTexts& texts);
int AddIndex(const IRowList& list);
// Inserts the chosen picture at index and puts the selection mark on it.
void InsertPicture(IRowList& list, int index, const std::string& picture);

// A row's label as a page shows it. The files' weekday keys ("日曜日" ... "土曜日") are shown in
// the words of the user interface (IDS_WEEKDAY_SUNDAY ... , "Sunday" in English); every other
// label (month, day, hour and minute numbers) as it is.
std::wstring ShownRowLabel(const IEditorTexts& texts, ChangeMode mode, const std::string& stored);

// 編集: the entry dialog's inputs for a row: its picture, a prompt naming the row by its shown
// labels ("01月05日の壁紙を決定してください。", " 3時の壁紙を決定してください。", ...), and a
// picture required on the loop page only.
EntryRequest EditRequest(const IEditorTexts& texts, ChangeMode mode, const IRowList& list, int row);
// The chosen picture into the row's picture column.
void SetPicture(ChangeMode mode, IRowList& list, int row, const std::string& picture);

// Files dropped on the loop page: in the drop's order right after the selected row, or from the
// top when there is no selection mark.
void InsertDroppedFiles(IRowList& list, const std::vector<std::string>& paths);

// 上に移動 / 下に移動: the pictures of the marked row and its neighbour change places; the mark
// stays where it is. False (and nothing changes) when there is no such neighbour.
bool MovePictureUp(ChangeMode mode, IRowList& list);
bool MovePictureDown(ChangeMode mode, IRowList& list);

// 削除: false when there is no selection mark (the page then says "未選択です").
bool DeleteMarkedRow(IRowList& list);

// The list filled with a page's rows (the list emptied first), and the rows read back from it.
void FillList(IRowList& list, const ScheduleRows& rows);
std::vector<std::vector<std::string>> ListRows(ChangeMode mode, const IRowList& list);

// The wallpaper entry dialog.
struct EntryOpening {
  bool useBaseEnabled = false;  // IDC_WE_USE_BASE can be clicked
  bool useBaseChecked = false;  // IDC_WE_USE_BASE checked
  bool nameEnabled = false;     // IDC_WE_PROMPT, IDC_WE_NAME_LABEL, IDC_WE_NAME and both choosers' buttons
};
// With a picture required IDC_WE_USE_BASE is disabled and unchecked; otherwise an empty file name
// (the base wallpaper) checks it and disables the name controls.
EntryOpening OpenEntry(bool pictureRequired, const std::string& fileName);
// OK: the candidate is empty when IDC_WE_USE_BASE is checked, else the field's text. False (the
// dialog stays open with the IDS_NO_PICTURE message) when a picture is required and the candidate is
// empty; otherwise *fileName becomes the candidate.
bool AcceptEntry(bool pictureRequired, bool useBaseChecked, const std::string& fieldText, std::string* fileName);

// The update interval as the dialog shows it: hours, minutes and seconds by integer division.
struct IntervalParts {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};
IntervalParts SplitInterval(std::int32_t interval);
std::int32_t JoinInterval(const IntervalParts& parts);

// The check box of each combination flag, in flag order (change modes 0 to 5): the weekday's box
// is IDC_CD_DAY_OF_THE_WEEK and the month's IDC_CD_EVERY_MON, against the order of their numbers.
extern const std::array<int, 6> kConditionBoxIds;

}  // namespace zel
