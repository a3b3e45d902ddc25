// Where the editor's window-free code takes its texts from: the string table of the editor's
// resources in the program (CResourceTexts), the resource scripts themselves in the native tests.
// Ids are the IDS_ ones of setup/resource.h. Texts are wide, in the language of the user
// interface; the values the files store (paths, a row's labels) are code-page bytes and are
// shown through Shown.
#pragma once

#include <initializer_list>
#include <string>

namespace zel {

class IEditorTexts {
 public:
  virtual ~IEditorTexts() = default;

  // The text with this id; empty when there is none.
  virtual std::wstring Text(int id) const = 0;
  // A stored value, in the code page's bytes, as it is shown.
  virtual std::wstring Shown(const std::string& stored) const = 0;
  // The text with each "%s" in turn replaced by the next of values (a "%s" beyond the values
  // stays as it is). The values are not searched again.
  std::wstring Text(int id, std::initializer_list<std::wstring> values) const;
};

}  // namespace zel
