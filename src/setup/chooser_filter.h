// The wallpaper chooser's filter, window-free: the pictures the editor can show, by the patterns
// the plug-ins of the plug-in folder declare (CDeclaredPatterns asks them in the decoder process).
#pragma once

#include <string>
#include <vector>

#include "picture/declared_patterns.h"

namespace zel {

class IEditorTexts;

// The filter in the form "description|pattern|...|" (FileDialogFilter makes the system's form of
// it): "Pictures" with BMP and every declared pattern, "BMP files", one entry per file type the
// plug-ins declare (pairs of the same type name, as a plug-in splits a long pair, in one entry,
// "type (patterns)"), then "All files". With no declared pattern (no plug-in, or the plug-ins
// could not be asked) only "BMP files" and "All files". A '|' in a type name is shown as a space.
std::wstring WallpaperChooserFilter(const IEditorTexts& texts, const std::vector<PluginPatterns>& plugins);

}  // namespace zel
