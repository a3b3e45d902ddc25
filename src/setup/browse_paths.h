// The text work of the file and folder choosers, window-free: the file dialog's initial name and
// its filter in the system's form. Paths are CP932 byte strings, walked character by character
// so that the second byte of a kanji is never taken for '\' or ':'; the filter is a shown text,
// in wide characters.
#pragma once

#include <string>

namespace zel {

// The open-file dialog's initial file name: path itself, or path with wildcard appended when it
// is empty or its last character is ':' or '\' (the dialog then lists the matching files of that
// folder, or of the current folder).
std::string InitialFileName(const std::string& path, const std::string& wildcard);

// A filter given as "description|pattern|description|pattern|" in the form the open-file dialog
// takes: every '|' becomes a NUL, and the text ends with two NULs.
std::wstring FileDialogFilter(const std::wstring& filter);

}  // namespace zel
