// The pairs the plug-ins of a folder declare: read from GetPluginInfo's texts, carried in the
// decoder's answer block, split and merged for the file chooser, and kept by their one owner until
// the folder or its plug-ins change.
#include "picture/declared_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_system.h"

namespace zel {
namespace {

using Texts = std::vector<std::string>;
using Pairs = std::vector<PatternPair>;

bool operator==(const PatternPair& a, const PatternPair& b) {
  return a.patterns == b.patterns && a.description == b.description;
}

// Flattens the pairs into one text, so that a failed comparison prints them and their order counts
// too: {{"*.a", "A"}} gives "[*.a|A]", and no pairs give an empty text.
std::string Shown(const Pairs& pairs) {
  std::string shown;
  for (const PatternPair& pair : pairs) shown += "[" + pair.patterns + "|" + pair.description + "]";
  return shown;
}

// The first text is the version, the second the name, and pairs start at the third. "T0IN" is
// taken while "00AM" and "00INX" are not, so both the length and the letters after the first
// character decide.
TEST(DeclaredPatterns, PairsFromTheInfoTextsOfAnImportPlugin) {
  struct Case {
    const char* name;
    Texts texts;
    Pairs pairs;
  } cases[] = {
      {"the fixed pair and more", {"00IN", "WIC", "*.jpg;*.png", "Pictures", "*.dds", "DDS"},
       {{"*.jpg;*.png", "Pictures"}, {"*.dds", "DDS"}}},
      {"an archive plug-in declares no pictures", {"00AM", "archive", "*.zip", "ZIP"}, {}},
      {"another import version", {"T0IN", "x", "*.pic", "PIC"}, {{"*.pic", "PIC"}}},
      {"a version of another length", {"00INX", "x", "*.pic", "PIC"}, {}},
      {"no texts", {}, {}},
      {"only the version and name", {"00IN", "x"}, {}},
      {"a last pattern text without its type name", {"00IN", "x", "*.a", "A", "*.b"}, {{"*.a", "A"}}},
      {"an empty type name goes by its patterns", {"00IN", "x", "*.a;*.b", ""}, {{"*.a;*.b", "*.a;*.b"}}},
      {"a pair of no pattern is left out", {"00IN", "x", " ; ", "Nothing", "*.c", "C"}, {{"*.c", "C"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(PairsFromInfoTexts(c.texts)), Shown(c.pairs));
  }
}

// A pattern holding a bar or a tab is dropped whole and its neighbours stay: "*.a|*.b;*.c" leaves
// only "*.c". Letter case is kept here; only the merge below compares without it.
TEST(DeclaredPatterns, SplitPatternsCutsSpacesAndLeavesOutWhatAFilterCannotCarry) {
  struct Case {
    const char* patterns;
    Texts split;
  } cases[] = {
      {"*.jpg;*.jpeg", {"*.jpg", "*.jpeg"}},
      {" *.jpg ; *.JPEG ;", {"*.jpg", "*.JPEG"}},
      {"", {}},
      {";;", {}},
      {"*.a|*.b;*.c", {"*.c"}},
      {"*.a\t;*.d", {"*.d"}},
      {"*.\x83\x5c", {"*.\x83\x5c"}},  // a kanji's second byte is no separator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns);
    EXPECT_EQ(SplitPatterns(c.patterns), c.split);
  }
}

// The first spelling met stays, in the order met. a.spi gives *.jpg, *.JPEG and *.png; of b.spi's
// three patterns two differ only in case from those, so it adds just *.tga.
TEST(DeclaredPatterns, MergedPatternsNameEachPatternOnceWhateverItsCase) {
  const std::vector<PluginPatterns> plugins = {
      {"a.spi", {{"*.jpg;*.JPEG", "JPEG"}, {"*.png", "PNG"}}},
      {"b.spi", {{"*.JPG;*.jpeg;*.tga", "Others"}}},
      {"c.spi", {}},
      {"d.spi", {{"*.\x82\x60;*.\x82\x81", "wide"}}},  // not ASCII: compared as they stand
  };
  EXPECT_EQ(MergedPatterns(plugins), (Texts{"*.jpg", "*.JPEG", "*.png", "*.tga", "*.\x82\x60", "*.\x82\x81"}));
}

TEST(DeclaredPatterns, TheAnswerBlockCarriesEveryPluginAndItsPairs) {
  const std::vector<PluginPatterns> plugins = {
      {"zel_wic.spi", {{"*.jpg;*.jpeg", "JPEG"}, {"*.dds", "DirectDraw Surface"}}},
      {"nothing.spi", {}},
      {"\x83\x5c.spi", {{"*.x", ""}}},  // an empty type name would end the entry: it goes by its patterns
  };
  std::string block;
  ASSERT_TRUE(WriteDeclaredBlock(plugins, &block));
  const std::vector<PluginPatterns> read = ReadDeclaredBlock(block.data(), block.size());
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].plugin, "zel_wic.spi");
  EXPECT_EQ(Shown(read[0].pairs), Shown(plugins[0].pairs));
  EXPECT_EQ(read[1].plugin, "nothing.spi");
  EXPECT_TRUE(read[1].pairs.empty());
  EXPECT_EQ(read[2].plugin, "\x83\x5c.spi");
  // Compared with a literal, not with plugins[2]: the writer put the patterns in place of the
  // empty type name, so this pair does not read back as it was given.
  EXPECT_EQ(Shown(read[2].pairs), Shown(Pairs{{"*.x", "*.x"}}));

  // Cut anywhere, a block gives the plug-ins whose entries it holds whole, and never more.
  for (std::size_t size = 0; size < block.size(); ++size) {
    SCOPED_TRACE(size);
    const std::vector<PluginPatterns> cut = ReadDeclaredBlock(block.data(), size);
    ASSERT_LE(cut.size(), read.size());
    // The plug-ins read from a cut block must be the first ones of the full list, in the same
    // order.
    for (std::size_t i = 0; i < cut.size(); ++i) EXPECT_EQ(cut[i].plugin, read[i].plugin);
    // The length of 20 keeps both zeros in the searched text: 18 characters, the zero that ends
    // the type name and the one that closes the entry. firstEnd is thus the smallest size that
    // holds the first plug-in whole.
    const std::size_t firstEnd = block.find(std::string("DirectDraw Surface\0\0", 20)) + 20;
    // Checked in both directions: one byte short of firstEnd gives no plug-in, and from firstEnd
    // on there is at least one.
    EXPECT_EQ(cut.size() >= 1, size >= firstEnd);
  }
}

TEST(DeclaredPatterns, ABlockPastItsLimitKeepsThePluginsThatFit) {
  const std::string patterns(1000, 'p');
  std::vector<PluginPatterns> plugins;
  // With its zeros an entry takes 1011 to 1013 bytes, so all 300 would need 303790.
  for (int i = 0; i < 300; ++i) plugins.push_back({"p" + std::to_string(i) + ".spi", {{patterns, "P"}}});
  std::string block;
  // False reports that plug-ins were left out, yet the block written so far must still be
  // readable, as the reads below check.
  EXPECT_FALSE(WriteDeclaredBlock(plugins, &block));
  EXPECT_LE(block.size(), kMaxDeclaredBlockBytes);
  const std::vector<PluginPatterns> read = ReadDeclaredBlock(block.data(), block.size());
  EXPECT_GT(read.size(), 200u);
  EXPECT_LT(read.size(), 300u);
}

TEST(DeclaredPatterns, AStrayBlockGivesNamedPluginsOnly) {
  // The explicit length keeps the leading zeros and leaves out the literal's own final one, so
  // "*.b" ends with the block and b.spi's entry is never closed.
  const std::string stray("\0\0a.spi\0*.a\0A\0\0\0b.spi\0*.b", 25);  // empty texts between, the last cut off
  const std::vector<PluginPatterns> read = ReadDeclaredBlock(stray.data(), stray.size());
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].plugin, "a.spi");
  EXPECT_EQ(Shown(read[0].pairs), "[*.a|A]");
}

// The owner over a folder of the fake system, counting the questions it asks.
class DeclaredPatternsOwner : public ::testing::Test {
 protected:
  DeclaredPatternsOwner()
      : declared(system, [this](const std::string& folder, std::vector<PluginPatterns>* plugins) {
          // Recorded before the answer is decided, so that failed questions count too.
          asked.push_back(folder);
          if (!answers) return false;
          plugins->push_back({"a.spi", {{"*.tga", "TGA"}}});
          return true;
        }) {
    system.MakeFolder("C:\\spi\\");
    system.WriteFile("C:\\spi\\a.spi", "plug-in");
  }

  // An empty result can mean a failure or a folder without plug-ins; pass answered to tell them
  // apart.
  std::vector<PluginPatterns> Ask(const std::string& folder, bool* answered = nullptr) {
    std::vector<PluginPatterns> plugins;
    const bool ok = declared.Declared(folder, &plugins);
    if (answered != nullptr) *answered = ok;
    return plugins;
  }

  testing::CFakeSystem system;
  bool answers = true;
  std::vector<std::string> asked;
  // Declared last: the question uses asked and answers, which are therefore built before this
  // member and destroyed after it.
  CDeclaredPatterns declared;
};

// The counts build on each other, so a step added or moved shifts the numbers expected after it.
TEST_F(DeclaredPatternsOwner, AsksOnceUntilTheFolderOrItsPluginsChange) {
  EXPECT_EQ(Ask("C:\\spi\\").size(), 1u);
  EXPECT_EQ(Ask("C:\\spi\\").size(), 1u);
  EXPECT_EQ(asked.size(), 1u) << "the same folder and listing are not asked again";

  // The name stays and the size goes from 7 to 25 bytes, which must be enough for a new question.
  system.WriteFile("C:\\spi\\a.spi", "a plug-in of another size");
  Ask("C:\\spi\\");
  EXPECT_EQ(asked.size(), 2u) << "a plug-in replaced";

  system.WriteFile("C:\\spi\\b.spi", "plug-in");
  Ask("C:\\spi\\");
  EXPECT_EQ(asked.size(), 3u) << "a plug-in added";

  system.RemoveFile("C:\\spi\\b.spi");
  Ask("C:\\spi\\");
  EXPECT_EQ(asked.size(), 4u) << "a plug-in removed";

  system.MakeFolder("C:\\other\\");
  system.WriteFile("C:\\other\\a.spi", "plug-in");
  Ask("C:\\other\\");
  EXPECT_EQ(asked.size(), 5u) << "another folder";
  EXPECT_EQ(asked.back(), "C:\\other\\");
  system.WriteFile("C:\\spi\\readme.txt", "no plug-in");
  Ask("C:\\other\\");
  EXPECT_EQ(asked.size(), 5u) << "a file that is no plug-in changes nothing";
}

TEST_F(DeclaredPatternsOwner, AFailedQuestionIsAskedAgainAndAFolderWithoutPluginsNotAtAll) {
  answers = false;
  bool answered = true;
  EXPECT_TRUE(Ask("C:\\spi\\", &answered).empty());
  EXPECT_FALSE(answered);
  answers = true;
  // Nothing in the folder has changed since the failure, so this second question shows that a
  // failed answer is not kept.
  EXPECT_EQ(Ask("C:\\spi\\", &answered).size(), 1u);
  EXPECT_TRUE(answered);
  EXPECT_EQ(asked.size(), 2u);

  system.MakeFolder("C:\\empty\\");
  // The fake would answer a.spi for whatever folder it is asked about, so an empty list with
  // answered true shows that it was not asked.
  EXPECT_TRUE(Ask("C:\\empty\\", &answered).empty());
  EXPECT_TRUE(answered);
  EXPECT_TRUE(Ask("C:\\missing\\", &answered).empty());
  EXPECT_EQ(asked.size(), 2u) << "no decoder process for a folder without plug-ins";
}

}  // namespace
}  // namespace zel
