/*
 * Fills the "%s" places of a text from left to right in a single pass.
 */
#include "setup/editor_texts.h"

namespace zel {

std::wstring IEditorTexts::Text(int id, std::initializer_list<std::wstring> values) const {
  const std::wstring format = Text(id);
  std::wstring text;
  const std::wstring* next = values.begin();
  std::size_t from = 0;
  for (std::size_t at = format.find(L"%s"); at != std::wstring::npos && next != values.end();
       at = format.find(L"%s", from)) {
    text.append(format, from, at - from);
    text += *next++;
    from = at + 2;
  }
  // With "%s to %s" and the one value "A", " to %s" remains and is copied unchanged.
  text.append(format, from, std::wstring::npos);
  return text;
}

}  // namespace zel
