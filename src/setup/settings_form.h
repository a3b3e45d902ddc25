// The main settings dialog's logic on plain control values: what ShowSettings puts into the
// controls, what StoreSettings takes from them into the record, the change-mode list with its
// own order, and the help texts. Window-free, so it is built and tested natively as well.
#pragma once

#include <cstdint>
#include <string>

#include "shared/settings.h"

namespace zel {

class CZelData;
class ISystem;

// The values of the dialog's controls, one member per control.
struct SettingsControls {
  int positionIndex = -1;      // display-position list IDC_POSITION: selected index, -1 for none
  int mirrorIndex = -1;        // mirror-doubling list IDC_MIRROR: selected index, -1 for none
  int interval = 0;            // spin IDC_INTERVAL_SPIN (shown in IDC_INTERVAL)
  int brightness = 0;          // spin IDC_BRIGHTNESS_SPIN (shown in IDC_BRIGHTNESS)
  std::string baseWallpaper;   // edit IDC_BASE_WALLPAPER
  bool shutdownBase = false;   // check box IDC_SHUTDOWN_BASE
  bool noChangeOnBattery = false;     // check box IDC_NO_CHANGE_ON_BATTERY (reserved bit 1)
  bool noChangeInFullScreen = false;  // check box IDC_NO_CHANGE_IN_FULL_SCREEN (reserved bit 2)
  std::string workFolder;      // edit IDC_WORK_FOLDER
  std::string pluginFolder;    // edit IDC_PLUGIN_FOLDER
  int modeIndex = -1;          // change-mode list IDC_MODE: selected index, -1 for none
};

// The stored display position is shown in two lists: the display-position list IDC_POSITION gives
// the placement (centre, tile, stretch, fill, fit) and the mirror-doubling list whether the picture
// is doubled with its mirror image to its right or to its left.
constexpr int kPositionItemCount = 5;
// The lists' items in list order, as string ids (setup/resource.h).
extern const int kPositionItems[kPositionItemCount];
constexpr int kMirrorItemCount = 3;
extern const int kMirrorItems[kMirrorItemCount];

// What a list shows when the user has chosen only in the other one: the placement of the basic
// defaults (画面の大きさにあわせる), and no mirror.
constexpr int kDefaultPositionIndex = 2;
constexpr int kDefaultMirrorIndex = 0;

// The selections of the two lists; -1 where a list shows nothing.
struct PositionLists {
  int positionIndex = -1;
  int mirrorIndex = -1;
};

// The selections that show a stored display position (0 to 14); both -1 for any other value.
PositionLists ListsForPosition(std::int32_t storedPosition);
// The lists after the user has chosen in one of them: an unselected list takes its default when
// the other one shows a choice. An index outside its list counts as unselected.
PositionLists CompletePositionLists(PositionLists lists);
// The display position stored for the two lists' selections (completed as above). With nothing
// selected in either the stored value is kept, so a value the lists cannot show survives saving.
std::int32_t PositionOfLists(PositionLists lists, std::int32_t storedPosition);

// The change-mode list IDC_MODE: the stored change mode of each item in list order, each shown by
// its name (ModeNameId).
constexpr int kModeItemCount = 9;
extern const ChangeMode kModeItems[kModeItemCount];

// The list index that shows a stored change mode: its low four bits as the editor reads them,
// anything outside 1 to 7 showing the first item (日めくり).
int ModeListIndex(std::int32_t storedMode);
// The change mode stored for a list index; 0 (Daily) when the index names no item.
std::int32_t ModeOfListIndex(int index);

// The values ShowSettings puts into the controls. A display position outside 0..14 selects
// nothing in either position list; the check interval and brightness are shown as stored,
// unclamped.
SettingsControls ControlsFromRecord(const CZelData& record);

// The first steps of StoreSettings: takes the control values into the record (without saving).
// The display position comes from the two lists; with neither selected the record's value stays.
// The two pause options go into their bits of the reserved value; its other bits stay as the
// record holds them. The base wallpaper is made a full path; the two folders get a trailing backslash unless they
// end with one (an empty text becomes "\") and are then made full paths. The spin positions are
// taken as signed 16-bit values, as the controls hold them.
void StoreControlsInRecord(ISystem& system, const SettingsControls& controls, CZelData* record);

// The two default buttons: the record's group is reset, then every control shows the record
// again, so unsaved edits in either group are replaced by the record's values.
SettingsControls ResetBasicGroup(CZelData* record);
SettingsControls ResetExtendedGroup(CZelData* record);

// The mode dialog's 更新 with the loop's per-monitor option changed: the stored settings file's
// record as it is read (every other value, and every other bit of the reserved value, as stored;
// the defaults without a file) with the option set, stamped and written.
SaveResult SavePicturePerMonitor(ISystem& system, bool on);

// The string id (setup/resource.h) of a control's help text, or 0 when the control has none.
int HelpTextFor(int controlId);

}  // namespace zel
