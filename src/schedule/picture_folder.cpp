/*
 * Walks a folder tree through ISystem and gathers the full paths of matching files into one
 * ordered list. ListPictureFolder starts a Walk at the root, and Walk::Folder appends a folder's
 * own sorted files before it recurses into its sorted subfolders. CPicturePatterns decides which
 * names count, by a suffix test for plain extensions and a wildcard match for the other patterns.
 * CPictureList packs the paths into one string and finds each by its end offset.
 */
#include "schedule/picture_folder.h"

#include <algorithm>

#include "schedule/name_order.h"
#include "shared/mbcs.h"
#include "shared/system.h"

namespace zel {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Wildcard match by characters of the code page ('*' any run, '?' one character), ASCII case
// ignored.
bool WildcardMatch(const std::string& pattern, std::size_t p, const std::string& name, std::size_t n) {
  while (p < pattern.size()) {
    if (pattern[p] == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      if (p == pattern.size()) return true;
      // Tries the rest of the pattern at each character start, the end of the name included; the
      // step of 1 there takes k past the end and stops the loop.
      for (std::size_t k = n; k <= name.size(); k += (k < name.size() ? CharacterLengthAt(name, k) : 1)) {
        if (WildcardMatch(pattern, p, name, k)) return true;
      }
      return false;
    }
    if (n >= name.size()) return false;
    const std::size_t patternLength = CharacterLengthAt(pattern, p);
    const std::size_t nameLength = CharacterLengthAt(name, n);
    if (pattern[p] == '?') {
      p += 1;
      n += nameLength;
      continue;
    }
    if (patternLength != nameLength) return false;
    if (patternLength == 1) {
      if (LowerAscii(pattern[p]) != LowerAscii(name[n])) return false;
    } else if (pattern.compare(p, 2, name, n, 2) != 0) {
      return false;
    }
    p += patternLength;
    n += nameLength;
  }
  // The name must be used up too: "a?" does not match "abc", since n stops at 2 of 3.
  return n == name.size();
}

// A pattern of the form "*.ext" with no other wildcard: its ".ext", else empty.
std::string PlainExtension(const std::string& pattern) {
  if (pattern.size() < 3 || pattern[0] != '*' || pattern[1] != '.') return std::string();
  const std::string rest = pattern.substr(1);
  if (rest.find_first_of("*?") != std::string::npos) return std::string();
  return rest;
}

// The extension must already be lower case, as only the name's letters are folded here.
bool EndsWithExtension(const std::string& name, const std::string& extension) {
  // At least one byte must stand before the extension, so a file named just ".bmp" is not taken.
  if (name.size() <= extension.size()) return false;
  const std::size_t start = name.size() - extension.size();
  // The extension must start at a character of its own (not a kanji's second byte).
  bool atCharacter = false;
  ForEachCharacter(name, [&](std::size_t i, std::size_t) {
    if (i == start) atCharacter = true;
  });
  if (!atCharacter) return false;
  for (std::size_t k = 0; k < extension.size(); ++k) {
    if (LowerAscii(name[start + k]) != extension[k]) return false;
  }
  return true;
}

// One Walk serves the whole recursion, so the folder count and the result are shared by all
// levels.
struct Walk {
  ISystem& system;
  const CPicturePatterns& patterns;
  PictureFolder& result;
  std::vector<DirEntry> entries;  // reused between folders
  std::size_t folders = 0;

  // False when the folder cannot be listed.
  bool Folder(const std::string& folder, int depth) {
    // Past the limit a folder is skipped but not reported as a failure, so the pictures gathered
    // so far stand.
    if (++folders > kMaxListedFolders) return true;
    if (!system.ListFolder(folder, &entries)) return false;
    // The names are copied out because the recursion below refills entries.
    std::vector<std::string> files;
    std::vector<std::string> folders;
    for (const DirEntry& entry : entries) {
      if (entry.hidden || entry.systemFile) continue;
      if (entry.isFolder) {
        if (entry.reparsePoint || entry.nameLost || entry.name.empty()) continue;
        folders.push_back(entry.name);
        continue;
      }
      if (entry.nameLost) {
        // Its name cannot be stored: counted when it would be a picture by its long name, which
        // the listing no longer has; every such file counts.
        ++result.leftOut;
        continue;
      }
      if (patterns.Matches(entry.name)) files.push_back(entry.name);
    }
    std::sort(files.begin(), files.end(), NameBefore);
    for (const std::string& name : files) result.pictures.Append(folder, name);
    // A folder at the greatest depth still gives its own files; only its subfolders are passed
    // over.
    if (depth >= kMaxFolderDepth) return true;
    std::sort(folders.begin(), folders.end(), NameBefore);
    if (!folders.empty()) result.hasSubfolders = true;
    // The return value is dropped on purpose: an unreadable subfolder adds nothing, and only the
    // root's failure fails the listing.
    for (const std::string& name : folders) Folder(folder + name + "\\", depth + 1);
    return true;
  }
};

}  // namespace

CPicturePatterns::CPicturePatterns() {
  m_patterns = {"*.bmp", "*.dib"};
  m_extensions = {".bmp", ".dib"};
}

void CPicturePatterns::AddDeclared(const std::string& patterns) {
  std::string current;
  // Takes the pattern gathered so far and empties current for the next. Lower-casing comes before
  // the duplicate check, so "*.JPG;*.jpg" adds one pattern.
  auto take = [&]() {
    std::string pattern;
    for (char c : current) pattern += LowerAscii(c);
    current.clear();
    if (pattern.empty() || pattern == "*" || pattern == "*.*") return;
    if (pattern.find_first_of("|\\/:") != std::string::npos) return;
    if (std::find(m_patterns.begin(), m_patterns.end(), pattern) != m_patterns.end()) return;
    m_patterns.push_back(pattern);
    const std::string extension = PlainExtension(pattern);
    if (!extension.empty()) m_extensions.push_back(extension);
  };
  ForEachCharacter(patterns, [&](std::size_t i, std::size_t length) {
    const char c = patterns[i];
    if (length == 1 && (c == ';' || c == ',' || c == ' ' || static_cast<unsigned char>(c) < 0x20)) {
      take();
    } else {
      current.append(patterns, i, length);
    }
  });
  // The last pattern has no separator after it, so it is taken here.
  take();
}

bool CPicturePatterns::Matches(const std::string& name) const {
  for (const std::string& extension : m_extensions) {
    if (EndsWithExtension(name, extension)) return true;
  }
  for (const std::string& pattern : m_patterns) {
    // Plain extensions were already tried by the suffix test above.
    if (!PlainExtension(pattern).empty()) continue;
    if (WildcardMatch(pattern, 0, name, 0)) return true;
  }
  return false;
}

// The index must be below Size(). A path starts where the one before it ends: with ends 8 and 17,
// At(1) is the 9 bytes from offset 8.
std::string CPictureList::At(std::size_t index) const {
  const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
  return m_text.substr(begin, m_ends[index] - begin);
}

// Compares lengths first and then the bytes in place, so no path is copied; a good hint avoids the
// scan.
std::size_t CPictureList::Find(const std::string& path, std::size_t hint) const {
  auto matches = [&](std::size_t index) {
    const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
    return m_ends[index] - begin == path.size() && m_text.compare(begin, path.size(), path) == 0;
  };
  if (hint < Size() && matches(hint)) return hint;
  for (std::size_t index = 0; index < Size(); ++index) {
    if (matches(index)) return index;
  }
  return Size();
}

// Nothing is put between the two parts, so the folder must bring its final backslash.
void CPictureList::Append(const std::string& folder, const std::string& name) {
  m_text += folder;
  m_text += name;
  m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
}

void CPictureList::Shrink() {
  m_text.shrink_to_fit();
  m_ends.shrink_to_fit();
}

PictureFolder ListPictureFolder(ISystem& system, const std::string& folder, const CPicturePatterns& patterns) {
  PictureFolder result;
  const std::string root = WithTrailingBackslash(folder);
  if (folder.empty()) return result;
  Walk walk{system, patterns, result, {}};
  // A fresh result keeps the default outcome, kUnreadable, as an empty folder path does above.
  if (!walk.Folder(root, 0)) return PictureFolder();
  result.outcome = FolderListing::kListed;
  result.pictures.Shrink();
  return result;
}

// Each call makes a new object, so listings handed out earlier do not change.
std::shared_ptr<const PictureFolder> CListedFolderPictures::Pictures(const std::string& folder) {
  return std::make_shared<const PictureFolder>(ListPictureFolder(m_system, folder, m_patterns));
}

}  // namespace zel
