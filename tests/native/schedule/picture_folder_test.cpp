/*
 * Checks how a folder is turned into a list of pictures, which names the patterns accept, and when
 * a schedule entry counts as a folder. The tests build trees on a fake system, list them and
 * compare the full paths in order. The patterns handed to the listing decide which files it takes,
 * so the same tree is listed twice with different patterns.
 */
#include "schedule/picture_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "schedule/folder_entry.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

std::vector<std::string> Paths(const PictureFolder& folder) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < folder.pictures.Size(); ++i) paths.push_back(folder.pictures.At(i));
  return paths;
}

// A tree with what the listing takes and what it leaves out.
struct PhotoTree {
  // The attribute keys are written in lower case although the files are not. The link is checked
  // with EXPECT, because the ASSERT macros return from the function and cannot be used in a
  // constructor.
  PhotoTree() {
    for (const char* name : {"b.bmp", "a10.bmp", "a2.BMP", "c.jpg", "notes.txt", "hidden.bmp", "sys.bmp",
                             "lost.bmp", "sub2\\x.bmp", "sub2\\deeper\\z.bmp", "Sub10\\y.dib",
                             "hiddenfolder\\h.bmp", "写真\\表2.bmp"}) {
      system.WriteFile(std::string("C:\\photos\\") + name, "BM");
    }
    system.attributes["c:\\photos\\hidden.bmp"].hidden = true;
    system.attributes["c:\\photos\\sys.bmp"].systemFile = true;
    system.attributes["c:\\photos\\lost.bmp"].nameLost = true;
    system.attributes["c:\\photos\\hiddenfolder"].hidden = true;
    // A link back to the tree's top: an endless walk if it were followed.
    EXPECT_EQ(::symlink(system.HostPath("C:\\photos").c_str(), system.HostPath("C:\\photos\\loop").c_str()), 0);
  }
  CFakeSystem system;
};

TEST(PictureFolder, OwnFilesFirstThenEachSubfolderInNameOrderLeavingOutWhatCannotShow) {
  PhotoTree tree;
  // Numbers in names sort by value and case is ignored: a2 comes before a10, and sub2 before
  // Sub10. A folder's own files precede those of its subfolders at each depth.
  const PictureFolder bmp = ListPictureFolder(tree.system, "C:\\photos\\", CPicturePatterns());
  EXPECT_EQ(bmp.outcome, FolderListing::kListed);
  EXPECT_EQ(Paths(bmp), (std::vector<std::string>{"C:\\photos\\a2.BMP", "C:\\photos\\a10.bmp", "C:\\photos\\b.bmp",
                                                  "C:\\photos\\sub2\\x.bmp", "C:\\photos\\sub2\\deeper\\z.bmp",
                                                  "C:\\photos\\Sub10\\y.dib", "C:\\photos\\写真\\表2.bmp"}));
  EXPECT_EQ(bmp.leftOut, 1u);
  EXPECT_TRUE(bmp.hasSubfolders);

  // A plug-in's declared patterns add their files; the final backslash may be left off.
  CPicturePatterns patterns;
  // Semicolons, commas and blanks separate the patterns. They are stored in lower case after the
  // two built-in ones, and *.* is dropped, as it would let in each file.
  patterns.AddDeclared("*.jpg;*.JPEG, *.*");
  EXPECT_EQ(patterns.Patterns(), (std::vector<std::string>{"*.bmp", "*.dib", "*.jpg", "*.jpeg"}));
  const PictureFolder withJpeg = ListPictureFolder(tree.system, "C:\\photos", patterns);
  ASSERT_EQ(withJpeg.pictures.Size(), 8u);
  EXPECT_EQ(withJpeg.pictures.At(3), "C:\\photos\\c.jpg");
  // The added c.jpg takes place 3 among the top folder's own files, which moves y.dib from 5 to 6.
  EXPECT_EQ(withJpeg.pictures.Find("C:\\photos\\Sub10\\y.dib"), 6u);
  // A path that is not in the list gives the size, one past the last index.
  EXPECT_EQ(withJpeg.pictures.Find("C:\\photos\\none.bmp"), withJpeg.pictures.Size());
}

TEST(PictureFolder, AMissingFolderIsUnreadableAndAnEmptyOneListedWithoutPictures) {
  CFakeSystem system;
  system.MakeFolder("C:\\empty");
  system.WriteFile("C:\\texts\\a.txt", "x");
  EXPECT_EQ(ListPictureFolder(system, "C:\\nowhere\\", CPicturePatterns()).outcome, FolderListing::kUnreadable);
  const PictureFolder empty = ListPictureFolder(system, "C:\\empty\\", CPicturePatterns());
  EXPECT_EQ(empty.outcome, FolderListing::kListed);
  EXPECT_TRUE(empty.pictures.Empty());
  EXPECT_TRUE(ListPictureFolder(system, "C:\\texts\\", CPicturePatterns()).pictures.Empty());
}

TEST(PictureFolder, PatternsMatchByCharactersWithCaseIgnored) {
  CPicturePatterns patterns;
  patterns.AddDeclared("*.pi?;photo*.raw");
  // The question mark stands for exactly one character, so x.PIC fits and x.pi does not. The last
  // literal is split before bmp because b is a hex digit and would be read into the escape.
  struct Case {
    const char* name;
    bool matches;
  } cases[] = {
      {"a.BMP", true}, {"a.dib", true}, {"a.bmpx", false}, {"bmp", false}, {"x.PIC", true},
      {"x.pi", false}, {"PHOTO1.RAW", true}, {"raw.raw", false}, {"表.bmp", true},
      // A lead byte takes the '.' after it as its second byte: no extension there.
      {"\x82\x2e" "bmp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(patterns.Matches(c.name), c.matches) << c.name;
}

TEST(FolderEntry, AFinalBackslashOrAnExistingFolderMakesAFolderEntry) {
  CFakeSystem system;
  system.MakeFolder("C:\\Photos");
  system.WriteFile("C:\\pic.bmp", "BM");
  struct Case {
    const char* entry;
    bool folder;
  } cases[] = {
      {"C:\\Photos\\", true},   {"C:\\Photos", true},  // a hand-edited line without the mark
      {"C:\\Missing\\", true},  {"C:\\Missing", false}, {"C:\\pic.bmp", false}, {"", false},
      {"C:\\表", false},  // 表 ends in the byte 0x5C: no final backslash
  };
  for (const Case& c : cases) EXPECT_EQ(IsFolderEntry(system, c.entry), c.folder) << c.entry;
  // The text form adds the final backslash to an existing folder written without it.
  EXPECT_EQ(FolderEntryText(system, "C:\\Photos"), "C:\\Photos\\");
}

}  // namespace
}  // namespace zel
