// Resource, control and string ids of the settings editor, shared by its resource scripts
// (setup.rc and schedule_dialogs.rc) and its code. Plain numbers, so window-free code may use them
// too.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_ZEL_SETUP_DIALOG 102
#define IDR_MAINFRAME 128

// System-menu command of the about box.
#define IDM_ABOUTBOX 0x0010

// Main settings dialog.
#define IDC_POSITION 1004
#define IDC_INTERVAL_SPIN 1005
#define IDC_INTERVAL 1006
#define IDC_MODE 1007
#define IDC_BRIGHTNESS 1011
#define IDC_BRIGHTNESS_SPIN 1012
#define IDC_HELP_FRAME 1013
#define IDC_BASIC_DEFAULTS 1014
#define IDC_HELP_TEXT 1015
#define IDC_BROWSE_BASE_WALLPAPER 1016
#define IDC_BASE_WALLPAPER 1017
#define IDC_BROWSE_WORK_FOLDER 1018
#define IDC_BASIC_GROUP 1019
#define IDC_EXTENDED_GROUP 1020
#define IDC_WORK_FOLDER 1021
#define IDC_PLUGIN_FOLDER 1022
#define IDC_BROWSE_PLUGIN_FOLDER 1023
#define IDC_MODE_DETAILS 1024
#define IDC_EXTENDED_DEFAULTS 1025
#define IDC_WORK_FOLDER_LABEL 1026
#define IDC_PLUGIN_FOLDER_LABEL 1027
#define IDC_MODE_LABEL 1028
#define IDC_MIRROR 1029
#define IDC_SHUTDOWN_BASE 1115
// The pause options (the settings record's reserved bits 1 and 2).
#define IDC_NO_CHANGE_ON_BATTERY 1130
#define IDC_NO_CHANGE_IN_FULL_SCREEN 1131

// The schedule editor's dialogs (schedule_dialogs.rc): the mode dialog, its list page and
// display-conditions page, the wallpaper entry dialog, the update interval dialog and the
// schedule preview.
#define IDD_WALLPAPER_ENTRY 131
#define IDD_SCHEDULE_LIST 137
#define IDD_CONDITIONS 140
#define IDD_LOOP_INTERVAL 143
#define IDD_MODE 145
#define IDD_SUN_PAGE 151
#define IDC_SUN_LATITUDE 1300
#define IDC_SUN_LONGITUDE 1301
#define IDC_SUN_TODAY 1302
#define IDC_SUN_LIST 1303
#define IDC_SUN_PHASE 1304
#define IDC_SUN_ADD 1305
#define IDC_SUN_EDIT 1306
#define IDC_SUN_DELETE 1307
#define IDC_SUN_MOVE_UP 1308
#define IDC_SUN_MOVE_DOWN 1309
#define IDC_SUN_THUMBNAIL 1310
#define IDC_SUN_ADD_FOLDER 1311
#define IDS_SUN_NO_PLACE 2202
#define IDS_SUN_HEADING_PHASE 2203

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
// フォルダ追加: a folder as the new row (the loop page) or as the marked row's picture.
#define IDC_SL_ADD_FOLDER 1140

// Wallpaper entry dialog.
#define IDC_WE_USE_BASE 1082
#define IDC_WE_PROMPT 1083
#define IDC_WE_NAME_LABEL 1038
#define IDC_WE_NAME 1039
#define IDC_WE_BROWSE 1040
// The folder chooser beside the file chooser's button.
#define IDC_WE_BROWSE_FOLDER 1141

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
// The loop's "a different picture on each monitor" option (the settings record's reserved bit).
#define IDC_IV_PER_MONITOR 1119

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
// On a desktop of several monitors the thumbnail's place shows the desktop: one thumbnail per
// monitor, made by the dialog with the ids from IDC_PV_MONITOR_FIRST on, monitor 1's first (the
// loop's order: left to right, then top to bottom).
#define IDC_PV_MONITOR_FIRST 1220
#define IDC_PV_MONITOR_LAST 1235

// Strings of the main settings dialog (setup.rc): help texts, folder chooser titles, the
// display-position and mirror list items, the settings file's write failure ("%s" stands for its
// path). Each string-table block of 16 ids belongs to one script.
#define IDS_HELP_POSITION 2000
#define IDS_HELP_MIRROR 2001
#define IDS_HELP_INTERVAL 2002
#define IDS_HELP_BRIGHTNESS 2003
#define IDS_HELP_BASE_WALLPAPER 2004
#define IDS_HELP_WORK_FOLDER 2005
#define IDS_HELP_PLUGIN_FOLDER 2006
#define IDS_HELP_MODE 2007
#define IDS_WORK_FOLDER_TITLE 2008
#define IDS_PLUGIN_FOLDER_TITLE 2009
#define IDS_POSITION_CENTRE 2016
#define IDS_POSITION_TILE 2017
#define IDS_POSITION_STRETCH 2018
#define IDS_POSITION_FILL 2019
#define IDS_POSITION_FIT 2020
#define IDS_MIRROR_NONE 2021
#define IDS_MIRROR_RIGHT 2022
#define IDS_MIRROR_LEFT 2023
#define IDS_SETTINGS_WRITE_FAILED 2032

// Strings of the schedule editor's dialogs (schedule_dialogs.rc): the change modes' names, the
// list pages' headings and prompts ("%s" stands for a row's labels), messages (a schedule file's
// write failure: "%s" stands for the file), the wallpaper chooser's title and filter, the schedule
// preview's and the thumbnails' texts.
#define IDS_MODE_DAILY 2112
#define IDS_MODE_DAY_BY_DAY 2113
#define IDS_MODE_DAY_OF_THE_WEEK 2114
#define IDS_MODE_EVERY_MON 2115
#define IDS_MODE_EVERY_HOUR 2116
#define IDS_MODE_EVERY_MIN 2117
#define IDS_MODE_COMBINATION 2118
#define IDS_MODE_LOOP 2119
#define IDS_MODE_SUN 2194
#define IDS_PV_NO_LOCATION 2195
#define IDS_PV_SUN_PART 2196
#define IDS_SUN_DAWN 2197
#define IDS_SUN_DAY 2198
#define IDS_SUN_DUSK 2199
#define IDS_SUN_NIGHT 2200
#define IDS_SUN_ALL_DAY 2201
#define IDS_HEADING_PICTURE 2128
#define IDS_HEADING_MONTH 2129
#define IDS_HEADING_DAY 2130
#define IDS_HEADING_WEEKDAY 2131
#define IDS_HEADING_HOUR 2132
#define IDS_HEADING_MINUTE 2133
#define IDS_ADD_PROMPT 2134
#define IDS_PROMPT_DAILY 2135
#define IDS_PROMPT_DAY_BY_DAY 2136
#define IDS_PROMPT_DAY_OF_THE_WEEK 2137
#define IDS_PROMPT_EVERY_MON 2138
#define IDS_PROMPT_EVERY_HOUR 2139
#define IDS_PROMPT_EVERY_MIN 2140
#define IDS_NOT_SELECTED 2144
#define IDS_DROP_REFUSED 2145
#define IDS_DROP_REFUSED_CAPTION 2146
#define IDS_CONFIRM_UPDATE 2147
#define IDS_CONFIRM_UPDATE_CAPTION 2148
#define IDS_NO_PICTURE 2149
#define IDS_ZERO_INTERVAL 2150
#define IDS_UNUSABLE_NAMES 2151
#define IDS_WALLPAPER_CHOOSER_TITLE 2152
#define IDS_PV_RANDOM 2160
#define IDS_PV_NO_SCHEDULE_FILE 2161
#define IDS_PV_EMPTY_SLOT 2162
#define IDS_PV_NO_CONDITION 2163
#define IDS_PV_PICTURE_MISSING 2164
#define IDS_PV_RANDOM_REASON 2165
#define IDS_PV_BASE_MARK 2166
#define IDS_PV_WITH_CONDITION 2167
#define IDS_PV_DAILY_CONDITION 2168
#define IDS_PV_WHEN_HEADING 2169
#define IDS_PV_PICTURE_HEADING 2170
// One monitor's picture where the monitors show different ones: "%s" the monitor's number, then
// its picture.
#define IDS_PV_ON_MONITOR 2171
#define IDS_THUMB_LOADING 2176
#define IDS_THUMB_NO_PICTURE 2177
#define IDS_THUMB_MISSING 2178
#define IDS_THUMB_UNDECODABLE 2179
// The weekday rows' labels as the pages show them, Sunday first; the files know the rows by
// their own keys (shared/schedule_files.h), which the Japanese texts equal.
#define IDS_WEEKDAY_SUNDAY 2180
#define IDS_WEEKDAY_MONDAY 2181
#define IDS_WEEKDAY_TUESDAY 2182
#define IDS_WEEKDAY_WEDNESDAY 2183
#define IDS_WEEKDAY_THURSDAY 2184
#define IDS_WEEKDAY_FRIDAY 2185
#define IDS_WEEKDAY_SATURDAY 2186
#define IDS_SCHEDULE_WRITE_FAILED 2192

// The wallpaper chooser's filter (schedule_dialogs.rc, a block of its own).
#define IDS_CHOOSER_PICTURES 2400
#define IDS_CHOOSER_BITMAPS 2401
#define IDS_CHOOSER_ALL_FILES 2402

// The main settings dialog's row for the next-picture shortcut: its label, the hot-key control
// and the buttons that create (or update) and remove the Start menu shortcut to ZEL_NEXT.exe.
#define IDC_NEXT_KEY_LABEL 1160
#define IDC_NEXT_KEY 1161
#define IDC_NEXT_KEY_CREATE 1162
#define IDC_NEXT_KEY_REMOVE 1163

// Strings of that row (setup.rc, a block of its own): the shortcut's name in the Start menu and
// its comment, and the messages ("%s" stands for a shortcut's name or a path).
#define IDS_NEXT_SHORTCUT_NAME 2352
#define IDS_NEXT_SHORTCUT_COMMENT 2353
#define IDS_NEXT_SHORTCUT_CREATED 2354
#define IDS_NEXT_SHORTCUT_KEY_IN_USE 2355
#define IDS_NEXT_SHORTCUT_WRITE_FAILED 2356
#define IDS_NEXT_SHORTCUT_REMOVE_FAILED 2357
#define IDS_NEXT_SHORTCUT_NO_FOLDER 2358
#define IDS_NEXT_SHORTCUT_REMOVED 2359
#define IDS_NEXT_SHORTCUT_CREATED_WITHOUT_KEY 2360

// Folder entries (schedule_dialogs.rc, a block of its own).
#define IDS_FOLDER_COUNT 2304
#define IDS_FOLDER_COUNT_ONE 2305
#define IDS_FOLDER_COUNT_LEFT_OUT 2306
#define IDS_FOLDER_COUNTING 2307
#define IDS_FOLDER_NOT_FOUND 2308
#define IDS_FOLDER_CHOOSER_TITLE 2309
#define IDS_THUMB_FOLDER_FIRST 2310
#define IDS_THUMB_FOLDER_NOW 2311
#define IDS_PV_FOLDER_PICTURE 2312
#define IDS_THUMB_FOLDER_EMPTY 2313
#define IDS_FOLDER_UNUSABLE 2314
