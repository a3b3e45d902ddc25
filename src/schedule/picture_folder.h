// The pictures of a folder entry: the files of the folder and of all its subfolders that the
// changer can show, in order. BMP files (".bmp", ".dib") always count, and files whose names
// match a pattern a plug-in of the plug-in folder declares (its GetPluginInfo file patterns, asked
// in the decoder process). Hidden and system files and folders are left out, and so are folders
// reached through a junction or a link (no endless walks). A name the code page cannot hold comes
// as its short name; one without a short name is left out and counted. The order: the folder's
// own files first, then each subfolder's pictures in turn, names in Explorer's order
// (name_order.h). Window-free: the folders are read through ISystem::ListFolder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zel {

class ISystem;

// Which file names a listing takes: BMP always, and the plug-ins' declared patterns.
class CPicturePatterns {
 public:
  // BMP only (".bmp", ".dib"): an installation without the decoder process, or no plug-in.
  CPicturePatterns();

  // Adds the patterns of one plug-in's GetPluginInfo file-pattern text, such as
  // "*.jpg;*.jpeg" (separated by ';', ',' or spaces; "*.*" and "*" are not taken, they would
  // take every file).
  void AddDeclared(const std::string& patterns);

  // True when a file name (no folder part) matches BMP or a declared pattern ('*' and '?',
  // letter case ignored, by characters of the code page).
  bool Matches(const std::string& name) const;

  // The patterns taken, BMP's first ("*.bmp", "*.dib", then the declared ones, lower case,
  // each once).
  const std::vector<std::string>& Patterns() const { return m_patterns; }

  bool operator==(const CPicturePatterns& other) const { return m_patterns == other.m_patterns; }

 private:
  std::vector<std::string> m_patterns;
  std::vector<std::string> m_extensions;  // "*.ext" patterns as ".ext", matched without the wildcard walk
};

// The full paths of a folder entry's pictures in order, kept compactly: the bytes of all paths in
// one block and one offset per picture.
class CPictureList {
 public:
  std::size_t Size() const { return m_ends.size(); }
  bool Empty() const { return m_ends.empty(); }
  std::string At(std::size_t index) const;
  // The index of a picture's full path (byte for byte, as At gives it); Size() when not there.
  // hint is looked at first (the place it stood at before).
  std::size_t Find(const std::string& path, std::size_t hint = 0) const;
  void Append(const std::string& folder, const std::string& name);  // the path folder + name
  std::size_t MemoryBytes() const { return m_text.capacity() + m_ends.capacity() * sizeof(std::uint32_t); }
  void Shrink();

 private:
  std::string m_text;
  std::vector<std::uint32_t> m_ends;  // where each path ends in m_text
};

enum class FolderListing {
  kListed,        // the folder was read (its list may still be empty)
  kUnreadable,    // the folder is missing, not a folder, or cannot be read
};

// One listing of a folder entry's tree.
struct PictureFolder {
  FolderListing outcome = FolderListing::kUnreadable;
  CPictureList pictures;
  std::size_t leftOut = 0;  // picture files left out because their names cannot be stored
  bool hasSubfolders = false;  // the tree has a subfolder the listing went into
};

// Lists the tree of `folder` (a full path; the final backslash is added where it lacks).
// Subfolders deeper than kMaxFolderDepth are not gone into, and no more than kMaxListedFolders
// folders are read (a link the system does not mark as one cannot make the walk endless).
constexpr int kMaxFolderDepth = 64;
constexpr std::size_t kMaxListedFolders = 200000;
PictureFolder ListPictureFolder(ISystem& system, const std::string& folder, const CPicturePatterns& patterns);

// Where the selection core gets a folder entry's pictures. The changer keeps one listing per
// folder entry, listed again after its tree changed; the editor's preview lists as it likes.
class IFolderPictures {
 public:
  virtual ~IFolderPictures() = default;
  // The listing of a folder entry (its full path with the final backslash); never null. The
  // caller may keep it as long as it likes: a new listing is a new object.
  virtual std::shared_ptr<const PictureFolder> Pictures(const std::string& folder) = 0;
};

// Lists the folder afresh at every call (kept only until the next call): the simplest source,
// for the editor's preview and the tests.
class CListedFolderPictures : public IFolderPictures {
 public:
  CListedFolderPictures(ISystem& system, CPicturePatterns patterns) : m_system(system), m_patterns(std::move(patterns)) {}
  std::shared_ptr<const PictureFolder> Pictures(const std::string& folder) override;

 private:
  ISystem& m_system;
  CPicturePatterns m_patterns;
};

}  // namespace zel
