// The programs started by name (the restarter by the changer, the changer by the restarter) get no
// handle of the program that starts them, whatever it holds as inheritable.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bench.h"
#include "win/named_objects.h"
#include "win/unique_handle.h"

namespace zel {
namespace {

TEST(StartProcess, TheStartedProgramInheritsNoHandle) {
  bench::CScratchFolder scratch;
  // A stand-in that lists the inheritable handles it holds into handles_<pid>.txt beside itself.
  ASSERT_TRUE(scratch.CopyTestDecoder("ztd_list_handles.exe", "lister.exe"));
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  const win::UniqueKernelHandle event(::CreateEventA(&inheritable, TRUE, FALSE, nullptr));
  const win::UniqueKernelHandle section(
      ::CreateFileMappingA(INVALID_HANDLE_VALUE, &inheritable, PAGE_READWRITE, 0, 4096, nullptr));
  ASSERT_TRUE(event.IsValid() && section.IsValid());

  ASSERT_TRUE(win::StartProcess((scratch / "lister.exe").c_str()));
  std::string report;
  const auto reported = [&] {
    WIN32_FIND_DATAA data;
    const HANDLE find = ::FindFirstFileA((scratch / "handles_*.txt").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    ::FindClose(find);
    report = scratch.ReadFile(data.cFileName);
    return true;
  };
  ASSERT_TRUE(bench::WaitUntil(reported, 10000)) << "the program did not run";
  EXPECT_EQ(report, "own 0\nforeign 0\n");
  EXPECT_TRUE(bench::WaitUntil([] { return bench::CountProcesses("lister.exe") == 0; }, 5000));
}

}  // namespace
}  // namespace zel
