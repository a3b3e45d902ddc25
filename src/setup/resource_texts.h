// The editor's texts from the string table of its resources, for the window-free code that
// composes them.
#pragma once

#include "setup/editor_texts.h"

namespace zel {

class ResourceTexts : public EditorTexts {
 public:
  using EditorTexts::Text;
  std::string Text(int id) const override;
};

}  // namespace zel
