#!/usr/bin/env bash
# Takes the English screenshots of the editor: docs/settings-dialog-en.png (the main settings
# dialog), docs/mode-dialog-en.png (the mode dialog on its weekday page, a row's thumbnail shown),
# docs/sun-page-en.png (the sun tab with its place, today's moments and an entry's thumbnail)
# docs/schedule-preview-en.png (the schedule preview) and docs/mode-dialog-folder-en.png (the loop
# page with a folder entry, its count and its thumbnail). The editor runs as on an English
# Windows (LANG=en_US.UTF-8: English UI, code page 1252), started by the locale test of the Wine
# suite, which stops at these points when ZEL_SCREENSHOT_DIR is set (see screenshot-modes.sh).
#   tools/screenshot-english.sh [OUTPUT_FOLDER]      (ZEL_BUILD_DIR: the Windows build, build/win32)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/screenshot-shoot.sh"
zel_screenshot_folders "$@"
export ZEL_WINEPREFIX="${ZEL_WINEPREFIX:-$top/build/wineprefix-screenshot}"
source "$top/tools/bench-session.sh"
zel_bench_start 1024x768x24

work=$(mktemp -d /tmp/zel-enshot.XXXXXX)
export ZEL_SCREENSHOT_DIR="Z:${work//\//\\}"
cd "$bin"
# The test and the editor it starts (through the Unix environment, with its own locale) share one
# virtual desktop, which draws the dialogs' frames.
export ZEL_SCREENSHOT_DESKTOP=zelshot,1024x768
wine explorer /desktop=$ZEL_SCREENSHOT_DESKTOP win_tests.exe "--gtest_filter=Locales/EditorLanguages.ShowsItsTextsWholeInTheLanguageOfTheUserInterface/English:Locales/EditorLanguages.AFolderEntryShowsItsCountThumbnailAndPreviewInTheLanguageOfTheUserInterface/English" \
  >"$work/tests.log" 2>&1 &
driver=$!

status=0
zel_shoot_while_running "$driver" settings-dialog-en mode-dialog-en sun-page-en schedule-preview-en mode-dialog-folder-en || status=1
cd "$top"
rm -rf "$work"
exit $status
