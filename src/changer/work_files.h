// The names of the files the changer writes into its work folder. Window-free.
#pragma once

namespace zel {

// The bitmap the converter writes and the desktop shows.
constexpr const char kTempWallpaperName[] = "zelWP_TMP.bmp";

}  // namespace zel
