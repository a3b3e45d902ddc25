// The installer of a change with a picture on each monitor, with the real decoder program and the
// test plug-ins: every picture of the change is decoded in one decoder process, once however many
// monitors show it, and drawn once for each size of monitor; a plug-in that crashes on one picture costs a new process for it and those
// after it, and every monitor still gets its picture; no decoder process stays after the change.
#include "win/windows_api.h"

#include "changer/wallpaper_installer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "changer/work_files.h"
#include "support/bench.h"
#include "win/win32_system.h"

namespace zel {
namespace {

constexpr char kDecoderProgram[] = "ZEL_decode.exe";
constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// How many lines of the log end with " GetPicture": how many pictures the plug-ins decoded.
int Decodes(const std::string& log) {
  std::istringstream lines(log);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    count += line.size() >= 11 && line.compare(line.size() - 11, 11, " GetPicture") == 0 ? 1 : 0;
  }
  return count;
}

class WallpaperInstaller : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(bench::CountProcesses(kDecoderProgram), 0) << "a decoder process was left by an earlier test";
    m_scratch.MakeFolder("work");
    m_scratch.MakeFolder("plugins");
    for (const auto& [name, colour] : {std::pair<const char*, std::uint32_t>{"red.ztp", kRed}, {"blue.ztp", kBlue},
                                       {"green.ztp", kGreen}}) {
      const std::uint32_t c = colour;
      m_scratch.WriteFile(name, bench::ZtpPicture(2, 2, [c](int, int) { return c; }));
    }
    m_scratch.WriteFile("other.xyz", std::string(64, 'x'));  // one magenta pixel for ztp_any.spi
    ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));
  }
  void TearDown() override {
    ::SetEnvironmentVariableA("ZTP_LOG", nullptr);
    EXPECT_EQ(bench::CountProcesses(kDecoderProgram), 0) << "a decoder process was left";
  }

  bench::CScratchFolder m_scratch;
  win::CWin32System m_system;
};

TEST_F(WallpaperInstaller, AChangeDecodesEachPictureOnceInOneDecoderProcess) {
  const std::vector<MonitorRect> three = {{0, 0, 4, 3}, {4, 0, 8, 3}, {8, 0, 12, 3}};
  const std::vector<MonitorRect> two(three.begin(), three.begin() + 2);
  struct Case {
    const char* what;
    std::vector<std::string> plugins;
    std::vector<MonitorRect> monitors;
    std::vector<std::string> pictures;
    int decodes;  // GetPicture calls
    unsigned processes;
    std::vector<std::uint32_t> colours;  // at each monitor's centre, left to right
  };
  const std::uint32_t kMagenta = 0xFF00FF;
  const Case cases[] = {
      {"the same picture on two monitors", {"ztp_decode.spi"}, two, {"red.ztp", "red.ztp"}, 1, 1, {kRed, kRed}},
      {"two pictures on two monitors", {"ztp_decode.spi"}, two, {"red.ztp", "blue.ztp"}, 2, 1, {kRed, kBlue}},
      {"two pictures on three monitors", {"ztp_decode.spi"}, three, {"red.ztp", "blue.ztp", "red.ztp"}, 2, 1,
       {kRed, kBlue, kRed}},
      // A list shorter than the monitors: the base wallpaper (green) on the rest, decoded once.
      {"a list shorter than the monitors", {"ztp_decode.spi"}, three, {"red.ztp"}, 2, 1, {kRed, kGreen, kGreen}},
      // The plug-in first in the folder crashes on the first picture: it is decoded in a new
      // process by the next plug-in, and the second picture is decoded there too.
      {"a crash on the first picture", {"ztp_crash.spi", "ztp_any.spi"}, two, {"red.ztp", "other.xyz"}, 3, 2,
       {kRed, kMagenta}},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = "plugins" + std::to_string(++round) + "\\";
    m_scratch.MakeFolder(folder);
    ASSERT_EQ(m_scratch.CopyTestPluginsInOrder(c.plugins, folder).size(), c.plugins.size());
    ::DeleteFileA((m_scratch / "log.txt").c_str());
    CWallpaperInstaller installer(m_system, DecoderWait{});
    installer.SetFolders(m_scratch / "work\\", m_scratch / folder);
    std::vector<std::string> pictures;
    for (const std::string& picture : c.pictures) pictures.push_back(m_scratch / picture);
    // Position 2 stretches each picture over its monitor.
    ASSERT_EQ(installer.InstallPerMonitor(pictures, c.monitors, 2, 100, m_scratch / "green.ztp"),
              Installation::kInstalled);
    EXPECT_EQ(bench::CountProcesses(kDecoderProgram), 0) << "a decoder process stayed after the change";
    EXPECT_EQ(installer.DecoderProcessesStarted(), c.processes);
    EXPECT_EQ(Decodes(m_scratch.ReadFile("log.txt")), c.decodes);
    const std::string canvas = m_scratch.ReadFile(std::string("work\\") + kTempWallpaperName);
    std::vector<std::uint32_t> colours;
    for (const MonitorRect& monitor : c.monitors) {
      colours.push_back(static_cast<std::uint32_t>(
          bench::BmpPixel(canvas, (monitor.left + monitor.right) / 2, (monitor.top + monitor.bottom) / 2)));
    }
    EXPECT_EQ(colours, c.colours);
  }
}

// The same picture on monitors of one size is drawn once and copied, on monitors of another size
// drawn again: every monitor shows, pixel by pixel, what a desktop of that monitor alone shows,
// for a placement the changer renders (Fill) and one the desktop would place (centre).
TEST_F(WallpaperInstaller, EveryMonitorShowsThePictureAsOnAMonitorOfItsOwn) {
  ASSERT_EQ(m_scratch.CopyTestPluginsInOrder({"ztp_decode.spi"}, "plugins\\").size(), 1u);
  m_scratch.WriteFile("quad.ztp", bench::ZtpPicture(5, 3, [](int x, int y) {
    return static_cast<std::uint32_t>(0x102030 * (x + 1) + 0x050301 * (y + 7));
  }));
  const std::vector<MonitorRect> monitors = {{0, 0, 8, 6}, {8, 0, 16, 6}, {16, 0, 23, 4}, {23, 0, 31, 6}};
  for (const std::int32_t position : {9, 0}) {
    SCOPED_TRACE(position);
    CWallpaperInstaller installer(m_system, DecoderWait{});
    installer.SetFolders(m_scratch / "work\\", m_scratch / "plugins\\");
    const std::string quad = m_scratch / "quad.ztp";
    ASSERT_EQ(installer.InstallPerMonitor({quad, quad, quad, quad}, monitors, position, 100, std::string()),
              Installation::kInstalled);
    const std::string canvas = m_scratch.ReadFile(std::string("work\\") + kTempWallpaperName);
    for (const MonitorRect& monitor : monitors) {
      SCOPED_TRACE(monitor.left);
      const MonitorRect alone{0, 0, monitor.right - monitor.left, monitor.bottom - monitor.top};
      ASSERT_EQ(installer.InstallPerMonitor({quad}, {alone}, position, 100, std::string()), Installation::kInstalled);
      const std::string own = m_scratch.ReadFile(std::string("work\\") + kTempWallpaperName);
      int wrong = 0;
      for (int y = 0; y < alone.bottom; ++y) {
        for (int x = 0; x < alone.right; ++x) {
          wrong += bench::BmpPixel(canvas, monitor.left + x, y) != bench::BmpPixel(own, x, y) ? 1 : 0;
        }
      }
      EXPECT_EQ(wrong, 0) << "pixels unlike the monitor's own desktop";
    }
  }
}

}  // namespace
}  // namespace zel
