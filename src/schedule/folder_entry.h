// Folder entries: wherever a schedule stores a picture path (a loop list line, a timed
// schedule's row, a sun entry) it may store a folder instead, which stands for the pictures in it
// and in its subfolders (picture_folder.h). A folder entry is stored as the folder's full path
// with a final backslash ("C:\Photos\"), in the code page bytes of a picture path; a stored path
// without it that names an existing folder (a hand-edited file) counts as one too. Older programs
// read such a line as a picture they cannot open and show the base wallpaper.
#pragma once

#include <string>

namespace zel {

class ISystem;

// True when a stored entry (as stored, or as a full path) is a folder entry: its last character
// (not merely its last byte) is a backslash, or it names an existing folder. Empty text is none.
bool IsFolderEntry(ISystem& system, const std::string& entry);

// True when the stored text ends in the folder mark (its last character is a backslash); asks
// the disk nothing.
bool HasFolderMark(const std::string& entry);

// The stored form of a folder: its full path with one final backslash.
std::string FolderEntryText(ISystem& system, const std::string& folder);

}  // namespace zel
