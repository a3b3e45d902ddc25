// The editor's texts from the string table of its resources, for the window-free code that
// composes them.
#pragma once

#include "setup/editor_texts.h"

namespace zel {

class CResourceTexts : public IEditorTexts {
 public:
  using IEditorTexts::Text;
  std::string Text(int id) const override;
};

}  // namespace zel
