// The editor's texts from the string table of its resources, in the resource language
// (win/resource_text.h), for the window-free code that composes them.
#pragma once

#include "setup/editor_texts.h"

namespace zel {

class CResourceTexts : public IEditorTexts {
 public:
  using IEditorTexts::Text;
  std::wstring Text(int id) const override;
  std::wstring Shown(const std::string& stored) const override;
};

}  // namespace zel
