// Which plug-ins a decode leaves out after crashes: when another try is due, what is kept for the
// next decode and when it is forgotten, and the folder listing the names come from.
#include "picture/crashed_plugins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/decoder_handover.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using Names = std::vector<std::string>;

// One try's crash within a decode of photo.ztp from C:\spi\ with the plug-ins a.spi, b.spi and c.spi.
TEST(CrashedPlugins, AnotherTryIsDueOnlyForAListedPluginNotLeftOutWithAnotherAfterIt) {
  const Names folder = {"a.spi", "b.spi", "c.spi"};
  struct Case {
    const char* name;
    Names crashes;  // in turn, within one decode
    std::vector<bool> again;
    Names leftOut;  // afterwards
  } cases[] = {
      {"one crash", {"b.spi"}, {true}, {"b.spi"}},
      {"the last listed crashed: those before it did not decode", {"c.spi"}, {false}, {"c.spi"}},
      {"two crashes", {"a.spi", "b.spi"}, {true, true}, {"a.spi", "b.spi"}},
      {"every plug-in crashed: the last is kept, no try is left", {"a.spi", "b.spi", "c.spi"}, {true, true, false},
       {"a.spi", "b.spi", "c.spi"}},
      {"no plug-in named (a crash outside the plug-ins)", {""}, {false}, {}},
      {"a name the folder does not list", {"d.spi"}, {false}, {}},
      {"a plug-in left out already (it was not asked)", {"a.spi", "a.spi"}, {true, false}, {"a.spi"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCrashedPlugins crashed;
    EXPECT_TRUE(crashed.Begin("C:\\pics\\photo.ztp", "C:\\spi\\").empty());
    for (std::size_t i = 0; i < c.crashes.size(); ++i) {
      EXPECT_EQ(crashed.Crashed(c.crashes[i], folder), c.again[i]) << c.crashes[i];
    }
    EXPECT_EQ(crashed.LeftOut(), c.leftOut);
  }
}

// A decode's first try leaves out what crashed on the same picture from the same folder before;
// another picture or another folder forgets it (only the last picture is kept).
TEST(CrashedPlugins, WhatCrashedIsKeptForThePictureAndFolderUntilEitherChanges) {
  const Names folder = {"a.spi", "b.spi"};
  const std::string photo = "C:\\pics\\photo.ztp", other = "C:\\pics\\other.ztp";
  struct Decode {
    const std::string& picture;
    const char* pluginFolder;
    Names leftOutFirst;
  } decodes[] = {
      {photo, "C:\\spi\\", {"a.spi"}},
      {photo, "C:\\spi\\", {"a.spi"}},
      {other, "C:\\spi\\", {}},
      {photo, "C:\\spi\\", {}},
      {photo, "C:\\spi2\\", {}},
  };
  CCrashedPlugins crashed;
  crashed.Begin(photo, "C:\\spi\\");
  ASSERT_TRUE(crashed.Crashed("a.spi", folder));
  int step = 0;
  for (const Decode& d : decodes) {
    SCOPED_TRACE(++step);
    EXPECT_EQ(crashed.Begin(d.picture, d.pluginFolder), d.leftOutFirst);
  }
  // Kept for the picture of the decode that saw the crash.
  crashed.Begin(other, "C:\\spi\\");
  ASSERT_TRUE(crashed.Crashed("a.spi", folder));
  EXPECT_EQ(crashed.Begin(other, "C:\\spi\\"), Names{"a.spi"});
}

// The record holds the left-out names in a field of fixed size: a name that would not fit is not
// left out, and no try follows (the next would crash the same way).
TEST(CrashedPlugins, NoMoreIsLeftOutThanTheRecordCanName) {
  const std::size_t nameLength = 500;
  const std::size_t fitting = DecoderHandover::kLeftOutBytes / (nameLength + 1);
  Names folder;
  for (std::size_t i = 0; i <= fitting + 1; ++i) {
    std::string name(nameLength - 4, static_cast<char>('a' + i % 26));
    name[0] = static_cast<char>('0' + i / 26);
    folder.push_back(name + ".spi");
  }
  CCrashedPlugins crashed;
  crashed.Begin("C:\\pics\\photo.ztp", "C:\\spi\\");
  for (std::size_t i = 0; i < fitting; ++i) ASSERT_TRUE(crashed.Crashed(folder[i], folder)) << i;
  EXPECT_FALSE(crashed.Crashed(folder[fitting], folder));
  EXPECT_EQ(crashed.LeftOut().size(), fitting);
  EXPECT_TRUE(NameListFits(crashed.LeftOut(), DecoderHandover::kLeftOutBytes));
}

// The names the decoder asks in: the folder's *.spi files in listing order, no folders, no other
// files, no subfolder's plug-ins.
TEST(CrashedPlugins, ThePluginFilesAreTheFoldersSpiFilesInListingOrder) {
  testing::CFakeSystem system;
  system.MakeFolder("C:\\zel\\spi\\");
  system.MakeFolder("C:\\zel\\spi\\inner.spi\\");
  system.MakeFolder("C:\\zel\\spi\\sub\\");
  system.WriteFile("C:\\zel\\spi\\b.spi", "x");
  system.WriteFile("C:\\zel\\spi\\a.SPI", "x");
  system.WriteFile("C:\\zel\\spi\\readme.txt", "x");
  system.WriteFile("C:\\zel\\spi\\sub\\c.spi", "x");
  Names listed;
  for (const DirEntry& entry : system.FindEntries("C:\\zel\\spi\\*.spi")) {
    if (!entry.isFolder) listed.push_back(entry.name);
  }
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(ListPluginFiles(system, "C:\\zel\\spi\\"), listed);
  EXPECT_TRUE(ListPluginFiles(system, "C:\\zel\\missing\\").empty());
}

}  // namespace
}  // namespace zel
