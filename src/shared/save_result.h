// How a save of one of the editor's files ended: the outcome and the file it concerns. The editor
// words a failure through its own texts; this code only reports it.
#pragma once

#include <string>

namespace zel {

enum class SaveOutcome {
  kSaved,
  kWriteFailed,  // the file could not be replaced; the old file stays byte for byte
  kNoListPage,   // the change mode has no list page to save (Combination); nothing is written
};

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::kSaved;
  // The file as the editor names it in its failure message (see the function that saves).
  std::string path;
};

}  // namespace zel
