// The list page's thumbnail, run in this process with the editor's real page class and template:
// what the view shows is read back from its window's pixels, the dialog's message loop is probed
// while a large picture is made, and the files it makes are looked for afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "setup/dialog_driver.h"
#include "setup/resource.h"
#include "setup/schedule_list.h"
#include "setup/screen_pixels.h"
#include "support/bench.h"
#include "support/schedule_page_fixture.h"

namespace zel {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;

// The test picture: four quadrants, red and green above, blue and yellow below.
std::uint32_t Quadrant(double u, double v) {
  if (v < 0.5) return u < 0.5 ? kRed : kGreen;
  return u < 0.5 ? kBlue : kYellow;
}

std::vector<std::uint32_t> QuadrantPixels(int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = Quadrant((x + 0.5) / width, (y + 0.5) / height);
  }
  return pixels;
}

// The test picture in the test plug-in's format.
std::string Ztp(int width, int height) {
  return bench::ZtpPicture(width, height, [&](int x, int y) { return Quadrant((x + 0.5) / width, (y + 0.5) / height); });
}

std::uint32_t Scaled(std::uint32_t colour, int percent) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= std::min<std::uint32_t>(255, ((colour >> shift) & 0xFF) * percent / 100) << shift;
  return out;
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) return false;
  }
  return true;
}

// The client area of a window as it is on screen, 0xRRGGBB.
struct Capture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF; }
};

Capture CaptureClient(HWND window) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Capture capture;
  capture.pixels = bench::ClientPixels(window, false, &capture.width, &capture.height);
  return capture;
}

// The smallest rectangle holding every pixel that is not the background.
RECT PaintedArea(const Capture& capture) {
  const COLORREF face = ::GetSysColor(COLOR_3DFACE);
  const std::uint32_t background = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  RECT area = {capture.width, capture.height, 0, 0};
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      if (capture.At(x, y) == background) continue;
      area.left = std::min<LONG>(area.left, x);
      area.top = std::min<LONG>(area.top, y);
      area.right = std::max<LONG>(area.right, x + 1);
      area.bottom = std::max<LONG>(area.bottom, y + 1);
    }
  }
  return area;
}

using bench::PumpUntil;

// The files directly in a folder (pattern "*").
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return names;
}

class Thumbnail : public bench::CSchedulePageFixture {
 protected:
  Thumbnail() : CSchedulePageFixture(/*shown=*/true) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CSchedulePageFixture::SetUp());
    // The system's temporary folder is a folder of the test's own, to see what is left there.
    m_scratch.MakeFolder("temp");
    char temp[MAX_PATH] = {};
    ::GetEnvironmentVariableA("TMP", temp, sizeof temp);
    m_strPreviousTemp = temp;
    ASSERT_TRUE(::SetEnvironmentVariableA("TMP", (m_scratch / "temp").c_str()));
    // Only the plug-in that decodes the test pictures.
    m_scratch.MakeFolder("plugins");
    ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_decode.spi", "plugins\\ztp_decode.spi"));
    m_thumbnailSettings.pluginFolder = m_scratch / "plugins\\";
  }
  void TearDown() override {
    CSchedulePageFixture::TearDown();
    ::SetEnvironmentVariableA("TMP", m_strPreviousTemp.empty() ? nullptr : m_strPreviousTemp.c_str());
  }

  // A loop page whose rows are the pictures.
  void CreatePage(const std::vector<std::string>& pictures) {
    m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile(pictures));
    ASSERT_NO_FATAL_FAILURE(CSchedulePageFixture::CreatePage(kLoop));
    m_hView = m_page->Item(IDC_SL_THUMBNAIL);
    ASSERT_NE(m_hView, nullptr);
    ASSERT_EQ(m_page->Thumbnail().Handle(), m_hView);
  }

  void Select(int row) const {
    ListView_SetItemState(m_hList, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(m_hList, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }

  // Selects the row and waits until its thumbnail is made.
  ThumbnailOutcome ShowRow(int row) {
    Select(row);
    EXPECT_TRUE(PumpUntil([&] { return m_page->Thumbnail().Outcome() != ThumbnailOutcome::kLoading; }, 60000));
    return m_page->Thumbnail().Outcome();
  }

  std::string ViewText() const { return bench::WindowText(m_hView); }

  std::string m_strPreviousTemp;
  HWND m_hView = nullptr;
};

TEST_F(Thumbnail, PixelsShowThePictureScaledAsThePositionAndBrightnessPutIt) {
  m_scratch.WriteFile("quad.bmp", bench::Bmp24(200, 100, QuadrantPixels(200, 100)));
  m_scratch.WriteFile("quad.ztp", Ztp(200, 100));
  const double monitor = static_cast<double>(::GetSystemMetrics(SM_CXSCREEN)) / ::GetSystemMetrics(SM_CYSCREEN);
  const std::function<std::uint32_t(double, double)> plain = Quadrant;
  const std::function<std::uint32_t(double, double)> mirrorRight = [](double u, double v) {
    return Quadrant(u < 0.5 ? 2 * u : 2 - 2 * u, v);
  };
  const std::function<std::uint32_t(double, double)> mirrorLeft = [](double u, double v) {
    return Quadrant(u < 0.5 ? 1 - 2 * u : 2 * u - 1, v);
  };
  const struct {
    const char* name;
    const char* picture;
    std::int32_t position;
    std::int32_t brightness;
    double aspect;  // the frame's width by its height
    std::function<std::uint32_t(double, double)> pattern;
  } cases[] = {
      {"bitmap, centred", "quad.bmp", 0, 100, 2.0, plain},
      {"bitmap, tiled, doubled with the mirror on the right, half as bright", "quad.bmp", 4, 50, 4.0, mirrorRight},
      {"bitmap, centred, doubled with the mirror on the left", "quad.bmp", 6, 100, 4.0, mirrorLeft},
      {"plug-in picture, stretched", "quad.ztp", 2, 100, monitor, plain},
      {"plug-in picture, stretched, doubled, dimmed", "quad.ztp", 5, 30, monitor, mirrorRight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_thumbnailSettings.position = c.position;
    m_thumbnailSettings.brightness = c.brightness;
    CreatePage({m_scratch / c.picture});
    ASSERT_EQ(ShowRow(0), ThumbnailOutcome::kShown);
    EXPECT_EQ(ViewText(), "");

    const Capture capture = CaptureClient(m_hView);
    const RECT frame = PaintedArea(capture);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    ASSERT_GT(width, 20);
    ASSERT_GT(height, 10);
    // As large as the view allows in one direction, and in the frame's proportions.
    EXPECT_TRUE(width >= capture.width - 2 || height >= capture.height - 2) << width << "x" << height;
    EXPECT_NEAR(static_cast<double>(width) / height, c.aspect, c.aspect * 0.06) << width << "x" << height;
    // Every cell of an 8 by 4 grid, away from the quadrants' edges, has its picture's colour.
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 8; ++column) {
        const double u = (column + 0.5) / 8, v = (row + 0.5) / 4;
        const int x = frame.left + static_cast<int>(u * width), y = frame.top + static_cast<int>(v * height);
        const std::uint32_t expected = Scaled(c.pattern(u, v), c.brightness);
        EXPECT_TRUE(Near(capture.At(x, y), expected, 8))
            << "cell " << column << "," << row << ": " << std::hex << capture.At(x, y) << " for " << expected;
      }
    }
    m_page.reset();
  }
  // Every file made on the way was a temporary one, and it is gone.
  EXPECT_EQ(FilesIn(m_scratch / "temp\\"), std::vector<std::string>());
}

TEST_F(Thumbnail, PictureThatCannotBeShownGivesItsReasonInJapanese) {
  m_scratch.WriteFile("broken.bmp", "BM this is not a bitmap");
  m_scratch.WriteFile("unknown.jpg", std::string(4096, 'x'));  // no plug-in takes it
  m_scratch.WriteFile("short.ztp", "ZTP1" + bench::Int32Bytes(4000) + bench::Int32Bytes(3000) + "abc");
  const struct {
    std::string picture;
    ThumbnailOutcome outcome;
    const char* text;
  } cases[] = {
      {m_scratch / "broken.bmp", ThumbnailOutcome::kUndecodable, "この画像は表示できません"},
      {m_scratch / "unknown.jpg", ThumbnailOutcome::kUndecodable, "この画像は表示できません"},
      {m_scratch / "short.ztp", ThumbnailOutcome::kUndecodable, "この画像は表示できません"},
      {m_scratch / "gone.bmp", ThumbnailOutcome::kMissing, "画像ファイルが見つかりません"},
      {"", ThumbnailOutcome::kNoPicture, "壁紙の指定がありません"},
  };
  std::vector<std::string> rows;
  for (const auto& c : cases) rows.push_back(c.picture);
  CreatePage(rows);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    SCOPED_TRACE(rows[row]);
    EXPECT_EQ(ShowRow(static_cast<int>(row)), cases[row].outcome);
    EXPECT_EQ(ViewText().rfind(cases[row].text, 0), 0u) << ViewText();
    // The text is drawn: dark pixels in the middle band of the view.
    const Capture capture = CaptureClient(m_hView);
    int dark = 0;
    for (int y = capture.height / 3; y < capture.height * 2 / 3; ++y) {
      for (int x = 0; x < capture.width; ++x) dark += Near(capture.At(x, y), 0x000000, 64) ? 1 : 0;
    }
    EXPECT_GT(dark, 20);
  }
  // Without a selected row the view is empty.
  ListView_SetItemState(m_page->List().Handle(), -1, 0, LVIS_SELECTED);
  EXPECT_EQ(m_page->Thumbnail().Outcome(), ThumbnailOutcome::kEmpty);
  EXPECT_EQ(ViewText(), "");
}

TEST_F(Thumbnail, LargePictureLeavesTheDialogAnsweringAndTheChangersFilesAlone) {
  // A running changer's files in the work folder (the current folder), which must stay as they are.
  m_scratch.WriteFile("aaa.bmp", "changer's decoded picture");
  m_scratch.WriteFile("zelWP_TMP.bmp", "changer's wallpaper");
  m_scratch.WriteFile("big.ztp", Ztp(6000, 4000));
  m_scratch.WriteFile("quad.bmp", bench::Bmp24(200, 100, QuadrantPixels(200, 100)));
  m_thumbnailSettings.position = 3;  // doubled: the converter makes a 12000x4000 bitmap
  m_thumbnailSettings.brightness = 80;
  CreatePage({m_scratch / "big.ztp", m_scratch / "quad.bmp"});

  // A second thread asks the page's window for an answer again and again while the picture is made.
  std::atomic<bool> stop{false};
  std::atomic<int> probes{0};
  std::atomic<long> slowestMs{0};
  std::atomic<bool> sawTemporaryFiles{false};
  HWND page = m_page->Handle();
  const std::string temp = m_scratch / "temp\\";
  std::thread probe([&] {
    LARGE_INTEGER frequency, before, after;
    ::QueryPerformanceFrequency(&frequency);
    while (!stop) {
      if (!FilesIn(temp).empty()) sawTemporaryFiles = true;
      DWORD_PTR answer = 0;
      ::QueryPerformanceCounter(&before);
      ::SendMessageTimeoutA(page, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
      ::QueryPerformanceCounter(&after);
      const long ms = static_cast<long>((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart);
      if (ms > slowestMs) slowestMs = ms;
      ++probes;
      ::Sleep(10);
    }
  });
  Select(0);
  const DWORD start = ::GetTickCount();
  const bool made = PumpUntil([&] { return m_page->Thumbnail().Outcome() != ThumbnailOutcome::kLoading; }, 120000);
  const DWORD took = ::GetTickCount() - start;
  stop = true;
  probe.join();
  ASSERT_TRUE(made);
  std::printf("6000x4000 picture made in %lu ms; %d probes, the slowest answered in %ld ms\n",
              static_cast<unsigned long>(took), probes.load(), slowestMs.load());
  EXPECT_EQ(m_page->Thumbnail().Outcome(), ThumbnailOutcome::kShown);
  EXPECT_GE(probes, 5) << "the picture took " << took << " ms";
  // A page that waited for the picture would answer no sooner than the picture is made (well over
  // a second); a busy machine may delay any answer by a scheduling slice or two.
  EXPECT_LE(slowestMs, 500) << probes << " probes over " << took << " ms";
  EXPECT_LT(slowestMs, static_cast<long>(took) / 2) << probes << " probes over " << took << " ms";
  // The picture was made in the system's temporary folder, and nothing of it is left there.
  EXPECT_TRUE(sawTemporaryFiles);
  EXPECT_EQ(FilesIn(temp), std::vector<std::string>());

  // A newer request supersedes one under way: the big picture again, then at once the small one.
  ASSERT_EQ(ShowRow(1), ThumbnailOutcome::kShown);
  Select(0);
  ASSERT_EQ(m_page->Thumbnail().Outcome(), ThumbnailOutcome::kLoading);
  Select(1);
  ASSERT_TRUE(PumpUntil([&] { return m_page->Thumbnail().Outcome() == ThumbnailOutcome::kShown; }, 120000));
  EXPECT_EQ(m_page->Thumbnail().Picture(), m_scratch / "quad.bmp");
  // The frame is the small picture's, doubled: 4 to 1, not the big one's 3 to 1.
  const Capture capture = CaptureClient(m_hView);
  const RECT frame = PaintedArea(capture);
  EXPECT_NEAR(static_cast<double>(frame.right - frame.left) / (frame.bottom - frame.top), 4.0, 0.25);
  // Whatever the big one left comes after the small one: wait and see that nothing changes.
  PumpUntil([] { return false; }, 1500);
  EXPECT_EQ(m_page->Thumbnail().Picture(), m_scratch / "quad.bmp");
  EXPECT_EQ(m_page->Thumbnail().Outcome(), ThumbnailOutcome::kShown);

  EXPECT_EQ(m_scratch.ReadFile("aaa.bmp"), "changer's decoded picture");
  EXPECT_EQ(m_scratch.ReadFile("zelWP_TMP.bmp"), "changer's wallpaper");
}

TEST_F(Thumbnail, ClosingThePageWhileALargePictureIsMadeEndsPromptly) {
  m_scratch.WriteFile("big.ztp", Ztp(6000, 4000));
  m_thumbnailSettings.position = 3;
  CreatePage({m_scratch / "big.ztp"});
  Select(0);
  ASSERT_EQ(m_page->Thumbnail().Outcome(), ThumbnailOutcome::kLoading);
  ::Sleep(200);  // the decode is under way
  const DWORD start = ::GetTickCount();
  m_page.reset();  // the page's window and its view go
  const DWORD took = ::GetTickCount() - start;
  EXPECT_LT(took, 5000u);
  // The thread finishes on its own and removes its files; the process goes on unharmed.
  EXPECT_TRUE(bench::WaitUntil([&] { return FilesIn(m_scratch / "temp\\").empty(); }, 60000));
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
}

}  // namespace
}  // namespace zel
