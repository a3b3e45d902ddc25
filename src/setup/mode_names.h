// The names the editor gives the eight change modes, in one table: the change-mode list of the
// main settings dialog, the mode dialog's tabs and the schedule preview all show them, each in
// its own order.
#pragma once

#include "shared/settings.h"

namespace zel {

// The string id (setup/resource.h) of a change mode's name; 0 for a value that is none.
int ModeNameId(ChangeMode mode);

}  // namespace zel
