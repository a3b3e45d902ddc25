// Resource and control ids of the schedule editor's dialogs (schedule_dialogs.rc and the code):
// the mode dialog, its list page and display-conditions page, the wallpaper entry dialog and the
// update interval dialog. Plain numbers, so window-free code may use them too.
#pragma once

#define IDD_WALLPAPER_ENTRY 131
#define IDD_SCHEDULE_LIST 137
#define IDD_CONDITIONS 140
#define IDD_LOOP_INTERVAL 143
#define IDD_MODE 145

// Mode dialog.
#define IDC_MODE_TABS 1117

// Schedule list page.
#define IDC_SL_LIST 1080
#define IDC_SL_ADD 1030
#define IDC_SL_EDIT 1078
#define IDC_SL_DELETE 1032
#define IDC_SL_DELETE_ALL 1033
#define IDC_SL_MOVE_UP 1113
#define IDC_SL_MOVE_DOWN 1114
#define IDC_SL_INTERVAL 1031
// The thumbnail of the selected row's picture.
#define IDC_SL_THUMBNAIL 1150

// Wallpaper entry dialog.
#define IDC_WE_USE_BASE 1082
#define IDC_WE_PROMPT 1083
#define IDC_WE_NAME_LABEL 1038
#define IDC_WE_NAME 1039
#define IDC_WE_BROWSE 1040

// Update interval dialog.
#define IDC_IV_RANDOM 1035
#define IDC_IV_EXIT_AFTER_CHANGE 1110
#define IDC_IV_LABEL 1105
#define IDC_IV_HOURS 1106
#define IDC_IV_HOURS_SPIN 1107
#define IDC_IV_HOURS_LABEL 1108
#define IDC_IV_MINUTES 1007
#define IDC_IV_MINUTES_SPIN 1008
#define IDC_IV_MINUTES_LABEL 1109
#define IDC_IV_SECONDS 1009
#define IDC_IV_SECONDS_SPIN 1010
#define IDC_IV_SECONDS_LABEL 1112

// Display-conditions page: one check box per timed schedule.
#define IDC_CD_DAILY 1101
#define IDC_CD_DAY_BY_DAY 1102
#define IDC_CD_EVERY_MON 1103
#define IDC_CD_DAY_OF_THE_WEEK 1104
#define IDC_CD_EVERY_HOUR 1105
#define IDC_CD_EVERY_MIN 1106

// Mode dialog: opens the schedule preview.
#define IDC_MODE_PREVIEW 1118

// Schedule preview dialog "表示予定の確認".
#define IDD_SCHEDULE_PREVIEW 150
#define IDC_PV_DATE 1201
#define IDC_PV_TIME 1202
#define IDC_PV_PICTURE 1203
#define IDC_PV_REASON 1204
#define IDC_PV_SCHEDULE 1205
#define IDC_PV_COMING 1206
// Where the picture's thumbnail goes; until then it shows the picture's name.
#define IDC_PREVIEW_THUMBNAIL 1207
