#include "changer/folder_listings.h"

#include "shared/mbcs.h"

namespace zel {

std::size_t CFolderListings::Watched() const {
  std::size_t watched = 0;
  for (const auto& [folder, kept] : m_kept) {
    if (kept.watch) ++watched;
  }
  return watched;
}

std::shared_ptr<const PictureFolder> CFolderListings::Pictures(const std::string& folder) {
  const std::string key = AsciiLower(folder);
  if (!m_bPatternsAsked) {
    // Once a pick: the plug-in folder is looked at, and the plug-ins asked where it changed.
    m_bPatternsAsked = true;
    CPicturePatterns patterns = m_patterns ? m_patterns() : CPicturePatterns();
    if (!m_bPatternsKnown || !(patterns == m_current)) {
      // Other plug-ins: every listing may take other files now.
      m_current = std::move(patterns);
      m_bPatternsKnown = true;
      m_kept.clear();
    }
  }
  auto found = m_kept.find(key);
  if (found != m_kept.end()) {
    Kept& kept = found->second;
    kept.asked = true;
    // A watch that saw nothing keeps the listing, if the watch covers all of the tree.
    const bool covered = kept.watch && (!kept.listing->hasSubfolders || m_system.WholeTreeWatched());
    if (covered && !kept.watch->TakeChange()) return kept.listing;
  } else {
    found = m_kept.emplace(key, Kept()).first;
  }
  Kept& kept = found->second;
  if (!kept.watch) {
    std::size_t watched = Watched();
    if (watched < kMaxWatchedTrees) kept.watch = m_system.WatchTree(WithTrailingBackslash(folder));
  }
  // The watch is armed before the listing, so a change made while it is read shows next time.
  if (kept.watch) kept.watch->TakeChange();
  kept.listing = std::make_shared<const PictureFolder>(ListPictureFolder(m_system, folder, m_current));
  ++m_nListings;
  // A folder that could not be read is tried again at the next pick, watched or not.
  if (kept.listing->outcome != FolderListing::kListed) kept.watch.reset();
  return kept.listing;
}

void CFolderListings::EndPick() {
  m_bPatternsAsked = false;
  // A tick that asked for no folder (a loop keeping its picture between two picks) drops nothing.
  bool anyAsked = false;
  for (const auto& [folder, kept] : m_kept) anyAsked = anyAsked || kept.asked;
  if (!anyAsked) return;
  for (auto it = m_kept.begin(); it != m_kept.end();) {
    if (!it->second.asked) {
      it = m_kept.erase(it);
    } else {
      it->second.asked = false;
      ++it;
    }
  }
}

}  // namespace zel
