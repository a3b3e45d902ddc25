// The wallpaper chooser's filter from the patterns the plug-ins declare.
#include "setup/chooser_filter.h"

#include <utility>

#include "setup/editor_texts.h"
#include "setup/resource.h"

namespace zel {

namespace {

constexpr const char kBitmapPattern[] = "*.bmp";

std::string Joined(const std::vector<std::string>& patterns) {
  std::string joined;
  for (const std::string& pattern : patterns) {
    if (!joined.empty()) joined += ';';
    joined += pattern;
  }
  return joined;
}

// A shown text that the filter's separator cannot cut.
std::wstring Separable(std::wstring text) {
  for (wchar_t& c : text) {
    if (c == L'|' || c < L' ') c = L' ';
  }
  return text;
}

void AddEntry(const std::wstring& label, const std::wstring& patterns, std::wstring* filter) {
  *filter += Separable(label) + L'|' + patterns + L'|';
}

}  // namespace

std::wstring WallpaperChooserFilter(const IEditorTexts& texts, const std::vector<PluginPatterns>& plugins) {
  // One file type per type name, its patterns gathered over the pairs that carry that name.
  std::vector<PluginPatterns> types;  // each holding one pair: the type name and its patterns
  for (const PluginPatterns& plugin : plugins) {
    for (const PatternPair& pair : plugin.pairs) {
      if (SplitPatterns(pair.patterns).empty()) continue;
      PluginPatterns* type = nullptr;
      for (PluginPatterns& known : types) {
        if (known.pairs.front().description == pair.description) type = &known;
      }
      if (type == nullptr) {
        types.push_back({std::string(), {{std::string(), pair.description}}});
        type = &types.back();
      }
      type->pairs.push_back({pair.patterns, pair.description});
    }
  }
  std::vector<PluginPatterns> all{{std::string(), {{kBitmapPattern, std::string()}}}};
  all.insert(all.end(), plugins.begin(), plugins.end());
  const std::vector<std::string> every = MergedPatterns(all);

  std::wstring filter;
  if (every.size() > 1) AddEntry(texts.Text(IDS_CHOOSER_PICTURES), texts.Shown(Joined(every)), &filter);
  AddEntry(texts.Text(IDS_CHOOSER_BITMAPS) + L" (" + texts.Shown(kBitmapPattern) + L")", texts.Shown(kBitmapPattern),
           &filter);
  for (const PluginPatterns& type : types) {
    const std::vector<PluginPatterns> own{{std::string(), {type.pairs.begin() + 1, type.pairs.end()}}};
    const std::wstring patterns = texts.Shown(Joined(MergedPatterns(own)));
    AddEntry(texts.Shown(type.pairs.front().description) + L" (" + patterns + L")", patterns, &filter);
  }
  AddEntry(texts.Text(IDS_CHOOSER_ALL_FILES) + L" (*.*)", L"*.*", &filter);
  return filter;
}

}  // namespace zel
