// The main settings dialog's logic on plain control values: what ShowSettings puts into the
// controls, what StoreSettings takes from them into the record, the change-mode list with its
// own order, and the help texts. Window-free, so it is built and tested natively as well.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

class CZelData;
class ISystem;

// The values of the dialog's controls, one member per control.
struct SettingsControls {
  int positionIndex = -1;      // display-position list 1004: selected index, -1 for none
  int interval = 0;            // spin 1005 (shown in 1006)
  int brightness = 0;          // spin 1012 (shown in 1011)
  std::string baseWallpaper;   // edit 1017
  bool shutdownBase = false;   // check box 1115
  std::string workFolder;      // edit 1021
  std::string pluginFolder;    // edit 1022
  int modeIndex = -1;          // change-mode list 1007: selected index, -1 for none
};

// The items of the display-position list 1004; the index is the stored display position.
constexpr int kPositionItemCount = 3;
extern const char* const kPositionItems[kPositionItemCount];

// The change-mode list 1007: its items in list order and the stored change mode of each.
constexpr int kModeItemCount = 8;
struct ModeListItem {
  const char* text;
  std::int32_t mode;
};
extern const ModeListItem kModeItems[kModeItemCount];

// The list index that shows a stored change mode: its low four bits as the editor reads them,
// anything outside 1 to 7 showing the first item (日めくり).
int ModeListIndex(std::int32_t storedMode);
// The change mode stored for a list index; 0 (Daily) when the index names no item.
std::int32_t ModeOfListIndex(int index);

// The values ShowSettings puts into the controls. A display position outside 0..2 selects
// nothing; the check interval and brightness are shown as stored, unclamped.
SettingsControls ControlsFromRecord(const CZelData& record);

// The first steps of StoreSettings: takes the control values into the record (without saving).
// The base wallpaper is made a full path; the two folders get a trailing backslash unless they
// end with one (an empty text becomes "\") and are then made full paths. The spin positions are
// taken as signed 16-bit values, as the controls hold them.
void StoreControlsInRecord(ISystem& system, const SettingsControls& controls, CZelData* record);

// The two default buttons: the record's group is reset, then every control shows the record
// again, so unsaved edits in either group are replaced by the record's values.
SettingsControls ResetBasicGroup(CZelData* record);
SettingsControls ResetExtendedGroup(CZelData* record);

// The help text for a control, or null when the control has none.
const char* HelpTextFor(int controlId);

}  // namespace zel
