// The changer's listings of its folder entries: one listing per folder entry, kept between picks
// and listed again only after its tree changed. Each kept folder has a change notification on its
// whole tree (ISystem::WatchTree), which only marks the listing out of date: it makes no tick, so
// a busy folder costs nothing until the next pick. At most kMaxWatchedTrees trees are watched, so
// the message loop's wait holds a bounded number of handles; the folders beyond are listed again
// at each pick, and so is a tree with subfolders where the system's tree watches report only the
// folder itself (ISystem::WholeTreeWatched: under Wine), rather than miss a picture. The file
// names taken are BMP and the plug-ins' declared patterns, asked through the patterns function
// once a pick (at its first folder); new patterns make every listing out of date. A listing not asked
// for at a pick (its entry left the schedules) is dropped at the next EndPick. Window-free.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "schedule/picture_folder.h"
#include "shared/system.h"

namespace zel {

constexpr std::size_t kMaxWatchedTrees = 16;

class CFolderListings : public IFolderPictures {
 public:
  using PatternsFunction = std::function<CPicturePatterns()>;
  CFolderListings(ISystem& system, PatternsFunction patterns) : m_system(system), m_patterns(std::move(patterns)) {}

  std::shared_ptr<const PictureFolder> Pictures(const std::string& folder) override;

  // Drops the listings (and watches) not asked for since the last EndPick, where any was asked.
  void EndPick();

  // How many times a folder tree was listed (for the tests and the bench).
  std::size_t Listings() const { return m_nListings; }
  std::size_t Watched() const;

 private:
  struct Kept {
    std::shared_ptr<const PictureFolder> listing;
    std::unique_ptr<IFolderWatch> watch;  // null: not watched (beyond the bound, or refused)
    bool asked = true;
  };

  ISystem& m_system;
  PatternsFunction m_patterns;
  CPicturePatterns m_current;
  bool m_bPatternsKnown = false;
  bool m_bPatternsAsked = false;  // asked since the last EndPick
  std::map<std::string, Kept> m_kept;
  std::size_t m_nListings = 0;
};

}  // namespace zel
