#include "support/changer_fixture.h"

#include <cstdio>

#include "changer/main_frame.h"
#include "support/changer_process.h"
#include "win/named_objects.h"

namespace zel::bench {

std::string TestPicture(const std::string& name) { return BinFolder() + "testdata\\wic\\" + name; }

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

bool CopyWicPlugin(const std::string& folder) {
  return ::CopyFileA((BinFolder() + "plugins\\zel_wic.spi").c_str(), (folder + "zel_wic.spi").c_str(), FALSE) != 0;
}

void InstallChanger(const ScratchFolder& folder, const std::vector<std::string>& programs) {
  ClearAtom(kExitAtomName);
  ClearAtom(kCurrentPositionAtomName);
  ASSERT_FALSE(win::MutexExists(kChangerMutexName)) << "a changer from an earlier test is still running";
  for (const std::string& program : programs) folder.CopyProgram(program);
}

bool WaitForChangerFrame(DWORD timeoutMs) {
  return WaitUntil([] { return ::FindWindowA(kMainFrameClassName, nullptr) != nullptr; }, timeoutMs);
}

bool EndChanger(const ScratchFolder& folder, Process& changer) {
  Start(folder / "ZEL_STOP.exe", folder.Path()).Wait(10000);
  EXPECT_EQ(changer.Wait(15000), 0);
  const bool gone = ChangerFixture::WaitForNoChanger(10000);
  EXPECT_TRUE(gone);
  return gone;
}

bool ChangerFixture::WaitForInstallation(DWORD timeoutMs) {
  return WaitUntil([] { return Registry("WallPaper") != kSentinel; }, timeoutMs);
}

bool ChangerFixture::WaitForNoChanger(DWORD timeoutMs) {
  return WaitUntil([] { return !win::MutexExists(kChangerMutexName); }, timeoutMs);
}

void ChangerFixture::SetUp() {
  ASSERT_NO_FATAL_FAILURE(InstallChanger(scratch_, installation_.programs));
  ASSERT_FALSE(win::MutexExists(kEditorMutexName)) << "an editor from an earlier test is still running";
  if (installation_.wicPlugin) {
    ASSERT_TRUE(CopyWicPlugin(scratch_.Path()));
  }
  if (installation_.sentinel) {
    ASSERT_TRUE(PutSentinel());
  }
  Arrange();
}

void ChangerFixture::TearDown() { EndChangersAndRestarters(scratch_); }

int ChangerFixture::RunStop(DWORD timeoutMs) const {
  return Start(scratch_ / "ZEL_STOP.exe", scratch_.Path()).Wait(timeoutMs);
}

}  // namespace zel::bench
