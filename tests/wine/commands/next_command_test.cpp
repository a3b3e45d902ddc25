// The real ZEL_NEXT.exe under Wine without a changer that takes its request: with no changer it
// adds nothing, and beside one that does not know the request (its mutex, no answer) it waits its
// 10 s and then removes its own request, and only its own.
#include "win/windows_api.h"

#include <gtest/gtest.h>
#include <string>

#include "support/bench.h"
#include "support/changer_fixture.h"
#include "win/named_objects.h"
#include "win/unique_handle.h"

namespace zel {
namespace {

class NextCommand : public bench::CChangerFixture {
 protected:
  NextCommand() : CChangerFixture({{"ZEL_NEXT.exe"}, /*wicPlugin=*/false, /*sentinel=*/false}) {}
  void SetUp() override {
    CChangerFixture::SetUp();
    bench::ClearAtom(kNextAtomName);
  }
  void TearDown() override {
    bench::ClearAtom(kNextAtomName);
    CChangerFixture::TearDown();
  }
  bench::CProcess StartNext() const { return bench::Start(m_scratch / "ZEL_NEXT.exe", m_scratch.Path()); }
};

TEST_F(NextCommand, WithNoChangerItEndsAtOnceAndLeavesNothing) {
  const DWORD began = ::GetTickCount();
  bench::CProcess next = StartNext();
  EXPECT_EQ(next.Wait(5 * kSeconds), 0);
  EXPECT_LE(::GetTickCount() - began, 3 * kSeconds);
  EXPECT_FALSE(win::AtomExists(kNextAtomName));
}

TEST_F(NextCommand, AChangerThatDoesNotTakeTheRequestHasItRemovedAfterTenSeconds) {
  // The mutex of a changer that never looks for this request, and a reference of an earlier
  // request that is not this command's to remove.
  win::UniqueKernelHandle older(::CreateMutexA(nullptr, FALSE, kChangerMutexName));
  ASSERT_TRUE(older.IsValid());
  win::AddGlobalAtom(kNextAtomName);
  const DWORD began = ::GetTickCount();
  bench::CProcess next = StartNext();
  ASSERT_TRUE(next.IsValid());
  ::Sleep(5 * kSeconds);
  EXPECT_TRUE(next.IsRunning()) << "it gave up early";
  EXPECT_EQ(next.Wait(10 * kSeconds), 0);
  const DWORD took = ::GetTickCount() - began;
  EXPECT_GE(took, 9 * kSeconds);
  EXPECT_LE(took, 13 * kSeconds);
  EXPECT_EQ(bench::CountAndClearAtom(kNextAtomName), 1) << "it removed more or less than its own request";

  // Alone, it leaves no reference at all.
  bench::CProcess alone = StartNext();
  EXPECT_EQ(alone.Wait(15 * kSeconds), 0);
  EXPECT_FALSE(win::AtomExists(kNextAtomName));
}

}  // namespace
}  // namespace zel
