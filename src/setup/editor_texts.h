// Where the editor's window-free code takes its texts from: the string table of the editor's
// resources in the program (CResourceTexts), the resource scripts themselves in the native tests.
// Ids are the IDS_ ones of setup/resource.h; texts are in the multibyte code page (CP932).
#pragma once

#include <initializer_list>
#include <string>

namespace zel {

class IEditorTexts {
 public:
  virtual ~IEditorTexts() = default;

  // The text with this id; empty when there is none.
  virtual std::string Text(int id) const = 0;
  // The text with each "%s" in turn replaced by the next of values (a "%s" beyond the values
  // stays as it is). The values are not searched again.
  std::string Text(int id, std::initializer_list<std::string> values) const;
};

}  // namespace zel
