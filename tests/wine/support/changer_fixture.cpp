/*
 * Each test begins with the traces of an earlier changer gone: SetUp clears the atoms, requires
 * that no mutex is left, copies the programs and only then calls Arrange. StartWithSettings
 * launches a changer and watches the registry sentinel give way to another value. TearDown ends
 * changers and restarters through the shared clean-up, even after a failed SetUp.
 */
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

void InstallChanger(const CScratchFolder& folder, const std::vector<std::string>& programs) {
  ClearAtom(kExitAtomName);
  ClearAtom(kCurrentPositionAtomName);
  // A fatal assertion leaves just this function, before a program is copied; the caller must check
  // for it, as SetUp does with ASSERT_NO_FATAL_FAILURE.
  ASSERT_FALSE(win::MutexExists(kChangerMutexName)) << "a changer from an earlier test is still running";
  for (const std::string& program : programs) folder.CopyProgram(program);
}

bool WaitForChangerFrame(DWORD timeoutMs) {
  return WaitUntil([] { return ::FindWindowA(kMainFrameClassName, nullptr) != nullptr; }, timeoutMs);
}

bool EndChanger(const CScratchFolder& folder, CProcess& changer) {
  // The temporary CProcess goes away with this statement, so a stop command still running after 10
  // seconds is ended by force.
  Start(folder / "ZEL_STOP.exe", folder.Path()).Wait(10000);
  EXPECT_EQ(changer.Wait(15000), 0);
  const bool gone = CChangerFixture::WaitForNoChanger(10000);
  EXPECT_TRUE(gone);
  return gone;
}

bool CChangerFixture::WaitForInstallation(DWORD timeoutMs) {
  // A missing value reads as empty and so counts as changed too.
  return WaitUntil([] { return Registry("WallPaper") != kSentinel; }, timeoutMs);
}

bool CChangerFixture::WaitForNoChanger(DWORD timeoutMs) {
  return WaitUntil([] { return !win::MutexExists(kChangerMutexName); }, timeoutMs);
}

void CChangerFixture::SetUp() {
  ASSERT_NO_FATAL_FAILURE(InstallChanger(m_scratch, m_installation.programs));
  ASSERT_FALSE(win::MutexExists(kEditorMutexName)) << "an editor from an earlier test is still running";
  if (m_installation.wicPlugin) {
    ASSERT_TRUE(CopyWicPlugin(m_scratch.Path()));
  }
  if (m_installation.sentinel) {
    ASSERT_TRUE(PutSentinel());
  }
  Arrange();
}

void CChangerFixture::TearDown() { EndChangersAndRestarters(m_scratch); }

void CChangerFixture::StartWithSettings(const std::string& settingsBytes) {
  m_scratch.WriteFile(UserFile("zel_set.dat"), settingsBytes);
  // The sentinel must be in place before the start: written later, it could replace the value of a
  // finished installation, and the wait would run out.
  ASSERT_TRUE(PutSentinel());
  m_changer = Start(m_scratch / "ZEL.exe", m_scratch.Path());
  ASSERT_TRUE(m_changer.IsValid());
  ASSERT_TRUE(WaitForInstallation(10 * kSeconds));
}

std::int64_t CChangerFixture::InstalledPixel() const { return BmpPixel(m_scratch.ReadFile("work\\zelWP_TMP.bmp"), 0, 0); }

int CChangerFixture::RunStop(DWORD timeoutMs) const {
  return Start(m_scratch / "ZEL_STOP.exe", m_scratch.Path()).Wait(timeoutMs);
}

}  // namespace zel::bench
