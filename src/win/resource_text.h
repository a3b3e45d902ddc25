// The program's texts from the string table of its resources (LoadStringA): the resource holds
// them in UTF-16, and they come back in the multibyte code page of the system (CP932 under the
// Japanese locale).
#pragma once

#include <windows.h>

#include <string>

namespace zel::win {

// The string with this id; empty when there is none.
std::string LoadResourceText(UINT id);

}  // namespace zel::win
