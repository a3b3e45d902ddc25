// The names the editor gives the eight change modes, in one table: the change-mode list of the
// main settings dialog, the mode dialog's tabs and the schedule preview all show them, each in
// its own order.
#pragma once

#include <string>

#include "shared/settings.h"

namespace zel {

// The name of a change mode; empty for a value that is none.
std::string ModeName(ChangeMode mode);

}  // namespace zel
