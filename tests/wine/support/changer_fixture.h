// The set-up the tests of the real changer, its commands and the plug-ins share: a scratch
// installation folder with the programs (and the bundled image plug-in where a test wants it),
// no stop request, no position atom and no changer or editor left by an earlier test, the
// desktop's "WallPaper" value set to a sentinel so that an installation shows, and at the end no
// changer and no restarter of the folder still running.
#pragma once

#include "win/windows_api.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/bench.h"
#include "win/named_objects.h"

namespace zel::bench {

// A picture made at build time into bin\testdata\wic\ (with ImageMagick's decode of it beside it
// as NAME.bgra: raw BGRA, rows top-down, straight alpha).
std::string TestPicture(const std::string& name);

// The whole content of a file; empty when it cannot be read.
std::string ReadWhole(const std::string& path);

// Copies the bundled image plug-in into folder under its own name; false when that failed.
bool CopyWicPlugin(const std::string& folder);

// No changer left by an earlier test (no stop request, no position atom, no changer's mutex),
// then the programs copied into folder. Fatal failures when a changer still runs.
void InstallChanger(const CScratchFolder& folder,
                    const std::vector<std::string>& programs = {"ZEL.exe", "ZEL_STOP.exe"});

// Waits until the changer's frame window is there: its start-up (the hand-over, discarding stale
// stop requests) is done.
bool WaitForChangerFrame(DWORD timeoutMs);

// Ends changer through ZEL_STOP.exe run from folder: expects it to exit with 0 and its mutex to
// go; false when the mutex is still there.
bool EndChanger(const CScratchFolder& folder, CProcess& changer);

class CChangerFixture : public ::testing::Test {
 public:
  // Waits until the changer's mutex is gone.
  static bool WaitForNoChanger(DWORD timeoutMs);

 protected:
  // What SetUp puts in place besides the scratch folder.
  struct CInstallation {
    std::vector<std::string> programs = {"ZEL.exe", "ZEL_STOP.exe"};
    bool wicPlugin = false;  // zel_wic.spi in the folder itself
    bool sentinel = false;   // "WallPaper" set to kSentinel
  };

  CChangerFixture() = default;
  explicit CChangerFixture(CInstallation installation) : m_installation(std::move(installation)) {}

  static constexpr DWORD kSeconds = 1000;
  static constexpr char kDesktop[] = "Control Panel\\desktop";
  static constexpr char kSentinel[] = "untouched by the changer";

  // A value of the desktop key; empty when missing.
  static std::string Registry(const char* name) { return ReadUserRegistryString(kDesktop, name); }
  // Puts the sentinel into "WallPaper", so that the next installation shows; false when that failed.
  static bool PutSentinel() { return win::SetUserRegistryString(kDesktop, "WallPaper", kSentinel); }
  // Waits until "WallPaper" no longer holds the sentinel: the changer has installed a picture.
  static bool WaitForInstallation(DWORD timeoutMs);
  // Puts the installation in place, then calls Arrange unless that already failed.
  void SetUp() override;
  void TearDown() override;
  // What a test class adds to the installation: its data files, folders and settings.
  virtual void Arrange() {}

  // Writes settingsBytes as the user's settings file, puts the sentinel in place, starts ZEL.exe
  // from the scratch folder and waits until it has installed its first picture.
  void StartWithSettings(const std::string& settingsBytes);
  // The top left pixel of the temporary wallpaper bitmap in the work folder "work\".
  std::int64_t InstalledPixel() const;

  // Runs ZEL_STOP.exe from the scratch folder; its exit code, -1 when it has not ended in time.
  // The default outlasts the command's own 60-second bound.
  int RunStop(DWORD timeoutMs = 70 * kSeconds) const;

  CScratchFolder m_scratch;
  CProcess m_changer;

 private:
  CInstallation m_installation;
};

}  // namespace zel::bench
