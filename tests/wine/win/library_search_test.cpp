// Where the programs look for libraries: once the search is restricted, a library lying in the
// current folder is not loaded by its bare name, while a plug-in loaded by its path still finds the
// library it ships beside itself. Each test case runs in a process of its own, so the restriction,
// which lasts for the process, reaches no other test.
#include "win/windows_api.h"

#include "win/library_search.h"

#include <gtest/gtest.h>

#include "support/bench.h"
#include "support/current_folder.h"
#include "win/unique_handle.h"

namespace zel {
namespace {

TEST(LibrarySearch, NoLibraryComesFromTheCurrentFolderOnceRestricted) {
  bench::CScratchFolder scratch;
  scratch.MakeFolder("plugins");
  ASSERT_TRUE(scratch.CopyTestPlugin("helper\\ztp_helper.dll", "ztp_helper.dll"));
  ASSERT_TRUE(scratch.CopyTestPlugin("helper\\ztp_helper.dll", "plugins\\ztp_helper.dll"));
  ASSERT_TRUE(scratch.CopyTestPlugin("ztp_helper_user.spi", "plugins\\ztp_helper_user.spi"));
  bench::CCurrentFolder current;
  ASSERT_TRUE(current.Enter(scratch.Path()));
  {
    // Unrestricted, the system's search takes the current folder.
    const win::UniqueModule found(::LoadLibraryA("ztp_helper.dll"));
    ASSERT_TRUE(found.IsValid()) << "the test library is not found in the current folder at all";
  }
  win::RestrictLibrarySearch();
  {
    const win::UniqueModule found(::LoadLibraryA("ztp_helper.dll"));
    EXPECT_FALSE(found.IsValid()) << "a library was loaded from the current folder";
  }
  // A plug-in by its path, here relative to the current folder, still gets its own library.
  const win::UniqueModule plugin(win::LoadPluginLibrary("plugins\\ztp_helper_user.spi"));
  EXPECT_TRUE(plugin.IsValid());
}

}  // namespace
}  // namespace zel
