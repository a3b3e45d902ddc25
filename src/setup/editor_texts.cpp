#include "setup/editor_texts.h"

namespace zel {

std::string IEditorTexts::Text(int id, std::initializer_list<std::string> values) const {
  // '%' is never the second byte of a double-byte character, so a byte search finds only real
  // placeholders.
  const std::string format = Text(id);
  std::string text;
  const std::string* next = values.begin();
  std::size_t from = 0;
  for (std::size_t at = format.find("%s"); at != std::string::npos && next != values.end();
       at = format.find("%s", from)) {
    text.append(format, from, at - from);
    text += *next++;
    from = at + 2;
  }
  text.append(format, from, std::string::npos);
  return text;
}

}  // namespace zel
