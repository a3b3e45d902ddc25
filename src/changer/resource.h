// Resource and command ids of the resident changer ZEL.exe, shared by changer.rc and its code.
// Plain numbers, so window-free code may use them too.
#pragma once

// The hidden window's menu and its exit command.
#define IDR_MAINFRAME 128
#define ID_APP_EXIT 57665

// The string table: the key and value names of the desktop's wallpaper settings.
#define IDS_DESKTOP_KEY 102
#define IDS_TILE_WALLPAPER 103
#define IDS_WALLPAPER_STYLE 104
#define IDS_WALLPAPER_ORIGIN_X 105
#define IDS_WALLPAPER_ORIGIN_Y 106
#define IDS_WALLPAPER 107
