// The file patterns the Susie plug-ins of a folder declare in GetPluginInfo (2n+2: the patterns,
// 2n+3: the file type's name), and the one owner that keeps them for a plug-in folder. The
// plug-ins are asked in the decoder process, never in the editor's or the changer's own; the
// answer travels back as a block of texts (WriteDeclaredBlock, ReadDeclaredBlock) that the host
// copies out of that process, bounded in size. Window-free; the asking itself is
// CIsolatedPluginDecoder::AskDeclaredPatterns (Windows only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zel {

class ISystem;

// One pair of GetPluginInfo: "*.jpg;*.jpeg" and "JPEG".
struct PatternPair {
  std::string patterns;
  std::string description;
};

// What one plug-in of the folder declares.
struct PluginPatterns {
  std::string plugin;  // its file name in the folder
  std::vector<PatternPair> pairs;
};

// The largest answer block the host takes from a decoder process, and what the decoder puts in it.
constexpr std::size_t kMaxDeclaredBlockBytes = 256 * 1024;
// The most GetPluginInfo numbers asked of one plug-in (the version, the name, then the pairs).
constexpr int kMaxPluginInfoNumbers = 2 + 2 * 256;

// The pairs of a plug-in's GetPluginInfo texts in their numbering (texts[0] the version, texts[1]
// the name, then patterns and type name in turn): none unless the version names an image import
// plug-in ("..IN"); a pair without patterns is left out, and so is a last pattern text without
// its type name; a type whose name is empty goes by its patterns.
std::vector<PatternPair> PairsFromInfoTexts(const std::vector<std::string>& texts);

// The answer block: each plug-in's file name, then its pairs' patterns and type name in turn, then
// an empty text; every text NUL-terminated. False (and block empty) when it would pass
// kMaxDeclaredBlockBytes: the plug-ins that fit are written, the rest left out.
bool WriteDeclaredBlock(const std::vector<PluginPatterns>& plugins, std::string* block);
// The plug-ins of a block as WriteDeclaredBlock writes it; a plug-in whose texts the block's end
// cuts off is not read; a last pattern text without its type name goes by its patterns.
std::vector<PluginPatterns> ReadDeclaredBlock(const char* data, std::size_t size);

// The single patterns of a pair's text ("*.jpg; *.JPEG" gives "*.jpg" and "*.JPEG"): split at
// ';', spaces around each cut, empty ones and any holding a control character or '|' (which the
// file chooser's filter cannot carry) left out.
std::vector<std::string> SplitPatterns(const std::string& patterns);

// Every pattern the plug-ins declare, each once (letter case of ASCII letters ignored), in the
// order of the plug-ins and their pairs.
std::vector<std::string> MergedPatterns(const std::vector<PluginPatterns>& plugins);

// What a plug-in folder held when its plug-ins were asked: each *.spi file's name, size and
// last-write time, in listing order. A plug-in added, removed, replaced or touched changes it.
struct PluginFolderListing {
  std::string folder;
  std::vector<std::string> names;
  std::vector<std::uint64_t> sizes;
  std::vector<std::int64_t> writeTimes;
  bool operator==(const PluginFolderListing& other) const {
    return folder == other.folder && names == other.names && sizes == other.sizes && writeTimes == other.writeTimes;
  }
};
PluginFolderListing ListPluginFolder(ISystem& system, const std::string& pluginFolder);

// The one owner of the patterns a plug-in folder declares: asks once per folder and listing, and
// keeps the answer until the folder's path or its plug-ins change. A question that fails (the
// decoder process could not answer) is asked again next time.
class CDeclaredPatterns {
 public:
  // Asks the plug-ins of a folder (a full path ending in "\"); false when no answer came.
  using Asker = std::function<bool(const std::string& pluginFolder, std::vector<PluginPatterns>* plugins)>;

  CDeclaredPatterns(ISystem& system, Asker asker) : m_system(system), m_asker(std::move(asker)) {}

  // The plug-ins of pluginFolder and their pairs; false when they could not be asked (then
  // *plugins is empty).
  bool Declared(const std::string& pluginFolder, std::vector<PluginPatterns>* plugins);

 private:
  ISystem& m_system;
  Asker m_asker;
  bool m_bKnown = false;
  PluginFolderListing m_listing;
  std::vector<PluginPatterns> m_plugins;
};

}  // namespace zel
