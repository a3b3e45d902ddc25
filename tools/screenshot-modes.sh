#!/usr/bin/env bash
# Takes the screenshots of the schedule editor: docs/mode-dialog-calendar.png (a calendar tab),
# docs/mode-dialog-loop.png (the loop tab), docs/mode-dialog-thumbnail.png (the loop tab with the
# selected row's thumbnail), docs/mode-dialog-camera-thumbnail.png (the thumbnail of a camera photo,
# its embedded Exif thumbnail), docs/thumbnail-faulty-plugin.png (the loop tab with the thumbnail of a
# picture whose plug-in crashed), docs/entry-dialog.png and docs/schedule-preview.png (the schedule
# preview with an hour schedule's coming changes) and docs/sun-page-ja.png (the sun tab).
# docs/mode-dialog-folder-ja.png (the loop tab with a folder entry, its count and its thumbnail).
# docs/interval-dialog.png is taken by
# screenshot-monitors.sh: in the virtual desktop that dialog stays black on the screen and in its
# own X window alike.
# The Wine tests that drive the real ZEL_setup.exe run in a virtual desktop on the bench's Xvfb
# display; with ZEL_SCREENSHOT_DIR set they stop at each of these points, write "<name>.ready" with the
# window's place ("WxH+X+Y") and wait for "<name>.done", while this script photographs that
# window.
#   tools/screenshot-modes.sh [OUTPUT_FOLDER]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/screenshot-shoot.sh"
zel_screenshot_folders "$@"
# A prefix of its own, so that the font replacements below do not touch the tests' prefix.
export ZEL_WINEPREFIX="${ZEL_WINEPREFIX:-$top/build/wineprefix-screenshot}"
source "$top/tools/bench-session.sh"
zel_bench_start 800x600x24
# The dialogs ask for "ＭＳ Ｐゴシック" and "ＭＳ ゴシック", which Wine does not have; IPA's Gothic
# faces (fonts-ipafont-gothic) stand in for them, the nearest look to a Japanese Windows.
for face in "ＭＳ Ｐゴシック" "MS PGothic"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d "IPAPGothic" /f >/dev/null 2>&1
done
for face in "ＭＳ ゴシック" "MS Gothic"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d "IPAGothic" /f >/dev/null 2>&1
done

work=$(mktemp -d /tmp/zel-modeshot.XXXXXX)
export ZEL_SCREENSHOT_DIR="Z:${work//\//\\}"
tests="EntryDialog.DroppedFileIsTakenAsTheNameAndReturnedAsGiven"
tests="$tests:ModeDialog.EditingCalendarRowsAsksByTheRowAndMayChooseTheBaseWallpaper"
tests="$tests:ModeDialog.LoopPageAddsDeletesAndMovesRows"
tests="$tests:EditorThumbnail.SelectedLoopRowShowsThroughThePluginFolderAsTheUnsavedSettingsPutIt"
tests="$tests:EditorThumbnail.ACameraPhotoShowsTheThumbnailEmbeddedInIt"
tests="$tests:EditorFaultyPlugin.CrashingPluginLeavesTheEditorRunningAndTheEditedRowsSaved"
tests="$tests:Preview.ListsTheComingChangesOfAnHourSchedule"
tests="$tests:SunPage.ShowsTheFileAndWritesItBackByteForByte"
tests="$tests:Locales/EditorLanguages.AFolderEntryShowsItsCountThumbnailAndPreviewInTheLanguageOfTheUserInterface/Japanese"
cd "$bin"
# The editor a test starts in a language of its own joins the same virtual desktop.
export ZEL_SCREENSHOT_DESKTOP=zelshot,800x600
wine explorer /desktop=$ZEL_SCREENSHOT_DESKTOP win_tests.exe "--gtest_filter=$tests" >"$work/tests.log" 2>&1 &
driver=$!

status=0
zel_shoot_while_running "$driver" entry-dialog mode-dialog-calendar mode-dialog-loop mode-dialog-thumbnail mode-dialog-camera-thumbnail \
  thumbnail-faulty-plugin schedule-preview sun-page-ja mode-dialog-folder-ja || status=1
cd "$top"
rm -rf "$work"
exit $status
