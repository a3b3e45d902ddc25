// How one of the editor's file and folder choosers ended.
#pragma once

namespace zel {

// Chosen: a name was taken into the caller's path. Cancelled: the path is unchanged (the user
// cancelled, the chooser could not run, or the chosen name was refused with a message).
enum class BrowseOutcome { kChosen, kCancelled };

}  // namespace zel
