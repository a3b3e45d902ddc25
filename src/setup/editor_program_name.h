// The settings editor's program name, the caption its own message boxes carry.
#pragma once

namespace zel {

constexpr const wchar_t kEditorProgramName[] = L"ZEL_setup";

}  // namespace zel
