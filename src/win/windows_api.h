// <windows.h> as every Win32 file that sees the wallpaper converter includes it, first of all.
//
// windows.h turns GetTempPath into GetTempPathA by a macro, and CWallpaperConverter has a member
// of that name. Without this header a file that includes windows.h before the converter's header
// would see the member renamed, and two files would see two different classes. The macro is
// removed here, once, before the converter's header is read; the platform function is called by
// its own name, GetTempPathA. windows.h includes nothing a second time, so the macro stays gone
// in the rest of the file whatever includes windows.h later.
#pragma once

#include <windows.h>

#ifdef GetTempPath
#undef GetTempPath
#endif
