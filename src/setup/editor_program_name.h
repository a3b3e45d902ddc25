// The settings editor's program name, the caption its own message boxes carry.
#pragma once

namespace zel {

constexpr const char kEditorProgramName[] = "ZEL_setup";

}  // namespace zel
