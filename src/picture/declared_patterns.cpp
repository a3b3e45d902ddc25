// The pairs the plug-ins of a folder declare, their answer block and their one owner.
#include "picture/declared_patterns.h"

#include <cstring>
#include <utility>

#include "shared/system.h"

namespace zel {

namespace {

bool IsImportVersion(const std::string& version) {
  return version.size() == 4 && version[2] == 'I' && version[3] == 'N';
}

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return text.substr(begin, end - begin);
}

bool Carriable(const std::string& pattern) {
  for (const char c : pattern) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '|') return false;
  }
  return true;
}

// The pattern as it is compared: ASCII letters in lower case. Patterns are ASCII in practice; a
// pattern with other bytes is compared as it stands, since a double-byte character's second
// byte may look like a letter.
std::string Folded(const std::string& pattern) {
  std::string folded = pattern;
  for (const char c : pattern) {
    if (static_cast<unsigned char>(c) >= 0x80) return folded;
  }
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

void Append(const std::string& text, std::string* block) {
  block->append(text);
  block->push_back('\0');
}

}  // namespace

std::vector<PatternPair> PairsFromInfoTexts(const std::vector<std::string>& texts) {
  std::vector<PatternPair> pairs;
  if (texts.empty() || !IsImportVersion(texts[0])) return pairs;
  for (std::size_t i = 2; i + 1 < texts.size(); i += 2) {
    if (SplitPatterns(texts[i]).empty()) continue;
    // A type without a name goes by its patterns.
    pairs.push_back({texts[i], texts[i + 1].empty() ? texts[i] : texts[i + 1]});
  }
  return pairs;
}

bool WriteDeclaredBlock(const std::vector<PluginPatterns>& plugins, std::string* block) {
  block->clear();
  for (const PluginPatterns& plugin : plugins) {
    if (plugin.plugin.empty()) continue;
    std::string entry;
    Append(plugin.plugin, &entry);
    for (const PatternPair& pair : plugin.pairs) {
      if (pair.patterns.empty()) continue;
      // An empty text ends the plug-in's entry: a type without a name goes by its patterns.
      Append(pair.patterns, &entry);
      Append(pair.description.empty() ? pair.patterns : pair.description, &entry);
    }
    Append(std::string(), &entry);
    if (block->size() + entry.size() > kMaxDeclaredBlockBytes) return false;
    block->append(entry);
  }
  return true;
}

std::vector<PluginPatterns> ReadDeclaredBlock(const char* data, std::size_t size) {
  std::vector<PluginPatterns> plugins;
  std::vector<std::string> texts;  // the texts of the plug-in being read
  std::size_t at = 0;
  while (at < size) {
    const void* end = std::memchr(data + at, '\0', size - at);
    if (end == nullptr) break;  // a text the block's end cuts off
    const std::size_t length = static_cast<const char*>(end) - (data + at);
    std::string text(data + at, length);
    at += length + 1;
    if (!text.empty()) {
      texts.push_back(std::move(text));
      continue;
    }
    // The plug-in's end: its name, then patterns and type name in turn; a last pattern text
    // without its type name goes by its patterns.
    if (texts.empty()) continue;
    PluginPatterns plugin;
    plugin.plugin = texts[0];
    std::size_t i = 1;
    for (; i + 1 < texts.size(); i += 2) plugin.pairs.push_back({texts[i], texts[i + 1]});
    if (i < texts.size()) plugin.pairs.push_back({texts[i], texts[i]});
    plugins.push_back(std::move(plugin));
    texts.clear();
  }
  return plugins;
}

std::vector<std::string> SplitPatterns(const std::string& patterns) {
  std::vector<std::string> split;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t semicolon = patterns.find(';', begin);
    const std::string one =
        Trimmed(patterns.substr(begin, semicolon == std::string::npos ? std::string::npos : semicolon - begin));
    if (!one.empty() && Carriable(one)) split.push_back(one);
    if (semicolon == std::string::npos) break;
    begin = semicolon + 1;
  }
  return split;
}

std::vector<std::string> MergedPatterns(const std::vector<PluginPatterns>& plugins) {
  std::vector<std::string> merged;
  std::vector<std::string> folded;
  for (const PluginPatterns& plugin : plugins) {
    for (const PatternPair& pair : plugin.pairs) {
      for (const std::string& pattern : SplitPatterns(pair.patterns)) {
        const std::string key = Folded(pattern);
        bool known = false;
        for (const std::string& seen : folded) known = known || seen == key;
        if (known) continue;
        folded.push_back(key);
        merged.push_back(pattern);
      }
    }
  }
  return merged;
}

PluginFolderListing ListPluginFolder(ISystem& system, const std::string& pluginFolder) {
  PluginFolderListing listing;
  listing.folder = pluginFolder;
  for (const DirEntry& entry : system.FindEntries(pluginFolder + "*.spi")) {
    if (entry.isFolder) continue;
    listing.names.push_back(entry.name);
    listing.sizes.push_back(entry.size);
    listing.writeTimes.push_back(entry.writeTime);
  }
  return listing;
}

bool CDeclaredPatterns::Declared(const std::string& pluginFolder, std::vector<PluginPatterns>* plugins) {
  plugins->clear();
  PluginFolderListing listing = ListPluginFolder(m_system, pluginFolder);
  if (m_bKnown && listing == m_listing) {
    *plugins = m_plugins;
    return true;
  }
  m_bKnown = false;
  m_plugins.clear();
  if (listing.names.empty()) {
    // No plug-in to ask: nothing is declared, and no decoder process is started for it.
    m_listing = std::move(listing);
    m_bKnown = true;
    return true;
  }
  std::vector<PluginPatterns> asked;
  if (!m_asker || !m_asker(pluginFolder, &asked)) return false;
  m_listing = std::move(listing);
  m_plugins = std::move(asked);
  m_bKnown = true;
  *plugins = m_plugins;
  return true;
}

}  // namespace zel
