#include "changer/folder_listings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

// Each case: how the tree is watched and whether a change deep in it, or none, is listed again.
TEST(FolderListings, AListingIsKeptUntilItsTreeChangesWhereTheWatchCoversTheTree) {
  struct Case {
    const char* what;
    bool wholeTree;      // the system's tree watches see subfolders
    bool subfolder;      // the tree has one
    bool refuse;         // the system refuses tree watches
    int listingsIdle;    // listings after three picks without a change
    int listingsChanged; // listings after one more pick that follows a change in the tree
  } cases[] = {
      {"whole-tree watch, tree with a subfolder", true, true, false, 1, 2},
      {"own-folder watch (Wine), tree with a subfolder: listed at every pick", false, true, false, 3, 4},
      {"own-folder watch, no subfolder: the watch covers it", false, false, false, 1, 2},
      {"no watch to be had: listed at every pick", true, true, true, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeSystem system;
    system.wholeTreeWatches = c.wholeTree;
    system.refuseTreeWatches = c.refuse;
    system.WriteFile("C:\\photos\\a.bmp", "BM");
    if (c.subfolder) system.WriteFile("C:\\photos\\sub\\b.bmp", "BM");
    CFolderListings listings(system, nullptr);
    std::size_t pictures = 0;
    for (int pick = 0; pick < 3; ++pick) {
      pictures = listings.Pictures("C:\\photos\\")->pictures.Size();
      listings.EndPick();
    }
    EXPECT_EQ(static_cast<int>(listings.Listings()), c.listingsIdle);
    // A picture added where the tree is deepest is seen at the next pick.
    system.WriteFile(c.subfolder ? "C:\\photos\\sub\\c.bmp" : "C:\\photos\\c.bmp", "BM");
    EXPECT_EQ(listings.Pictures("C:\\photos\\")->pictures.Size(), pictures + 1);
    EXPECT_EQ(static_cast<int>(listings.Listings()), c.listingsChanged);
  }
}

TEST(FolderListings, NoMoreTreesWatchedThanTheBoundAndTheRestListedAtEachPick) {
  CFakeSystem system;
  const std::size_t folders = kMaxWatchedTrees + 2;
  for (std::size_t i = 0; i < folders; ++i) system.WriteFile("C:\\f" + std::to_string(i) + "\\a.bmp", "BM");
  CFolderListings listings(system, nullptr);
  for (int pick = 0; pick < 2; ++pick) {
    for (std::size_t i = 0; i < folders; ++i) listings.Pictures("C:\\f" + std::to_string(i) + "\\");
    listings.EndPick();
  }
  EXPECT_EQ(listings.Watched(), kMaxWatchedTrees);
  EXPECT_EQ(system.treeWatchesMade, static_cast<int>(kMaxWatchedTrees));
  EXPECT_EQ(listings.Listings(), folders + 2);  // the two beyond the bound, listed again
}

TEST(FolderListings, NewPatternsAMissingFolderAndAnEntryGoneAreListedAgainOrLetGo) {
  CFakeSystem system;
  system.WriteFile("C:\\photos\\a.bmp", "BM");
  system.WriteFile("C:\\photos\\b.jpg", "x");
  bool jpeg = false;
  CFolderListings listings(system, [&jpeg] {
    CPicturePatterns patterns;
    if (jpeg) patterns.AddDeclared("*.jpg");
    return patterns;
  });
  EXPECT_EQ(listings.Pictures("C:\\photos\\")->pictures.Size(), 1u);
  listings.EndPick();
  jpeg = true;  // a plug-in came into the plug-in folder: seen at the next pick
  EXPECT_EQ(listings.Pictures("C:\\photos\\")->pictures.Size(), 2u);
  // A missing folder is looked for at every pick and seen when it comes.
  EXPECT_EQ(listings.Pictures("C:\\later\\")->outcome, FolderListing::kUnreadable);
  system.WriteFile("C:\\later\\x.bmp", "BM");
  EXPECT_EQ(listings.Pictures("C:\\later\\")->pictures.Size(), 1u);
  listings.EndPick();
  // A pick that asks only one of them lets the other go, with its watch.
  listings.Pictures("C:\\photos\\");
  listings.EndPick();
  EXPECT_EQ(listings.Watched(), 1u);
  // A tick that asks nothing (a loop between picks) keeps what there is.
  listings.EndPick();
  EXPECT_EQ(listings.Watched(), 1u);
}

}  // namespace
}  // namespace zel
