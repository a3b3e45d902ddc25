// The host's reading of the block of declared patterns that a decoder process answers (which it
// trusts no further than its bounds), and the splitting and merging of the patterns read: every
// plug-in read must have a name and every pair patterns and a type name, a block written again
// from what was read must read the same, a split pattern must be one the file chooser's filter
// can carry, and the merged patterns must name each pattern once.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "picture/declared_patterns.h"

namespace {

std::string Folded(const std::string& pattern) {
  for (const char c : pattern) {
    if (static_cast<unsigned char>(c) >= 0x80) return pattern;
  }
  std::string folded = pattern;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<zel::PluginPatterns> read = zel::ReadDeclaredBlock(reinterpret_cast<const char*>(data), size);
  for (const zel::PluginPatterns& plugin : read) {
    if (plugin.plugin.empty()) std::abort();
    for (const zel::PatternPair& pair : plugin.pairs) {
      if (pair.patterns.empty() || pair.description.empty()) std::abort();
      for (const std::string& pattern : zel::SplitPatterns(pair.patterns)) {
        if (pattern.empty() || pattern.front() == ' ' || pattern.back() == ' ') std::abort();
        for (const char c : pattern) {
          if (c == ';' || c == '|' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
        }
      }
    }
  }
  std::string block;
  if (zel::WriteDeclaredBlock(read, &block)) {
    if (block.size() > zel::kMaxDeclaredBlockBytes) std::abort();
    const std::vector<zel::PluginPatterns> again = zel::ReadDeclaredBlock(block.data(), block.size());
    if (again.size() != read.size()) std::abort();
    for (std::size_t i = 0; i < read.size(); ++i) {
      if (again[i].plugin != read[i].plugin || again[i].pairs.size() != read[i].pairs.size()) std::abort();
      for (std::size_t j = 0; j < read[i].pairs.size(); ++j) {
        if (again[i].pairs[j].patterns != read[i].pairs[j].patterns ||
            again[i].pairs[j].description != read[i].pairs[j].description) {
          std::abort();
        }
      }
    }
  }
  std::set<std::string> seen;
  for (const std::string& pattern : zel::MergedPatterns(read)) {
    if (!seen.insert(Folded(pattern)).second) std::abort();
  }
  return 0;
}
