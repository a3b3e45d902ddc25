// The converter's canvas of several monitors against its rendering for one monitor: in every
// monitor's rectangle of the written canvas lie exactly the bytes the temporary bitmap of that
// monitor's size alone holds (doubled first, dimmed), from a bitmap file and from decoded blocks
// in memory alike; the rest is the dimmed desktop colour, and the rolled canvas is the canvas
// turned by the virtual screen's origin.
#include "picture/wallpaper_converter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/bitmap_builder.h"
#include "picture/bitmap_file.h"
#include "picture/bitmap_layout.h"
#include "picture/desktop_canvas.h"
#include "picture/display_position.h"
#include "picture/picture_renderer.h"
#include "picture/pixel_rows.h"
#include "support/fake_picture_decoder.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::BmpFile;
using testing::CFakePictureDecoder;
using testing::CFakeSystem;
using testing::Entry;
using testing::Get32;
using testing::Info;
using testing::Le32;

constexpr char kBitmap[] = "C:\\pictures\\photo.bmp";
constexpr char kDecoded[] = "C:\\pictures\\photo.jpg";
constexpr char kFolder[] = "C:\\zel\\plugins\\";
constexpr char kOld[] = "the previous wallpaper";
constexpr std::uint32_t kBackground = 0x00336699;

std::string Pixels(std::size_t n, std::uint32_t seed) {
  std::string pixels(n, '\0');
  for (std::size_t i = 0; i < n; ++i) pixels[i] = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 23);
  return pixels;
}

struct Picture {
  const char* name;
  std::string info;
  std::string pixels;
};

Picture Make(const char* name, std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression,
             const std::string& table) {
  Info info;
  info.width = width;
  info.height = height;
  info.bitCount = bitCount;
  info.compression = compression;
  const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
  const std::uint64_t bytes = RowStride(static_cast<std::uint64_t>(width), bitCount) * rows;
  info.imageSize = static_cast<std::uint32_t>(bytes);
  return {name, info.Bytes() + table, Pixels(static_cast<std::size_t>(bytes), static_cast<std::uint32_t>(width * 31 + height))};
}

std::vector<Picture> Pictures() {
  std::string table;
  for (int i = 0; i < 256; ++i) {
    table += Entry(static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 5));
  }
  return {
      Make("24 bits", 403, 301, 24, 0, ""),
      Make("24 bits, top-down", 211, -157, 24, 0, ""),
      Make("32 bits with alpha", 203, 151, 32, 0, ""),
      Make("16 bits 5-6-5", 171, 133, 16, 3, Le32(0xF800) + Le32(0x07E0) + Le32(0x001F)),
      Make("8 bits", 133, 101, 8, 0, table),
  };
}

// Three monitors: one left of and above the primary, the primary, a portrait one right of it,
// lower down; the virtual screen has gaps above and below, and its rows (421 pixels) padding.
std::vector<MonitorRect> Monitors() {
  return {{-160, -30, 0, 90, false}, {0, 0, 200, 120, true}, {200, 40, 261, 200, false}};
}

// A written 24-bit bitmap's pixel at (x, y) from its top left.
struct Written {
  std::uint32_t width = 0, height = 0;
  std::string bytes;
  bool Read(const std::string& file) {
    if (file.size() < 54 || file.compare(0, 2, "BM") != 0) return false;
    width = Get32(file, 18);
    height = Get32(file, 22);
    bytes = file;
    return file.size() == 54 + RowStride(width, 24) * height;
  }
  std::string Pixel(std::uint32_t x, std::uint32_t y) const {
    return bytes.substr(54 + (height - 1 - y) * RowStride(width, 24) + 3 * x, 3);
  }
};

// The pixels of a canvas of Monitors() (the virtual screen starts at -160, -30) that are not what
// the monitor's own bitmap alone holds there, or the gap's colour outside every monitor.
std::size_t Mismatches(const Written& canvas, const std::vector<MonitorRect>& monitors, const std::vector<Written>& alone,
                       const std::string& gap) {
  std::size_t mismatches = 0;
  for (std::uint32_t y = 0; y < canvas.height; ++y) {
    for (std::uint32_t x = 0; x < canvas.width; ++x) {
      const std::int32_t vx = static_cast<std::int32_t>(x) - 160, vy = static_cast<std::int32_t>(y) - 30;
      std::string expected = gap;
      for (std::size_t i = 0; i < monitors.size(); ++i) {
        const MonitorRect& m = monitors[i];
        if (vx >= m.left && vx < m.right && vy >= m.top && vy < m.bottom) {
          expected = alone[i].Pixel(static_cast<std::uint32_t>(vx - m.left), static_cast<std::uint32_t>(vy - m.top));
        }
      }
      mismatches += canvas.Pixel(x, y) != expected;
    }
  }
  return mismatches;
}

class CanvasOutput : public ::testing::Test {
 protected:
  CanvasOutput() {
    m_system.MakeFolder("C:\\zel");
    m_system.MakeFolder("C:\\pictures");
    m_system.WriteFile(kDecoded, "JFIF");
    m_converter.SetTempPath("C:\\zel\\zelWP_TMP.bmp");
    m_decoder.decodes = true;
  }

  void Use(const Picture& picture) {
    m_system.WriteFile(kBitmap, BmpFile(picture.info, picture.pixels));
    m_decoder.info = picture.info;
    m_decoder.pixels = picture.pixels;
  }

  // The temporary bitmap of the canvas (from the file or the blocks), empty when it fails.
  std::string Canvas(bool inMemory, const DisplayRow& row, int percent, bool rolled) {
    m_system.WriteFile(m_converter.GetTempPath(), kOld);
    const CanvasScreens desktop{Monitors(), kBackground, rolled};
    bool ok = false;
    if (inMemory) {
      ok = m_converter.DecodeWithPlugin(kDecoded, kFolder, [&](SourceBitmap& source) {
        return m_converter.RenderCanvasSource(source, row.doubling, row.mirrorFirst, percent, row.placement, desktop);
      }) == PluginDecode::kWritten;
    } else {
      ok = m_converter.RenderCanvasBitmap(kBitmap, row.doubling, row.mirrorFirst, percent, row.placement, desktop);
    }
    return ok ? m_system.ReadFile(m_converter.GetTempPath()) : std::string();
  }

  // The temporary bitmap for one monitor of the monitor's size, from the file.
  std::string Alone(const DisplayRow& row, int percent, const MonitorRect& monitor) {
    const ScreenLayout screen{static_cast<std::uint32_t>(monitor.Width()), static_cast<std::uint32_t>(monitor.Height()),
                              kBackground};
    if (!m_converter.RenderBitmap(kBitmap, row.doubling, row.mirrorFirst, percent, row.placement, screen)) return "";
    return m_system.ReadFile(m_converter.GetTempPath());
  }

  CFakeSystem m_system;
  CFakePictureDecoder m_decoder;
  CWallpaperConverter m_converter{m_system, m_decoder};
};

TEST_F(CanvasOutput, EveryMonitorHoldsItsOwnRenderingDoubledAndDimmedTheRestTheDesktopColour) {
  const std::vector<MonitorRect> monitors = Monitors();
  for (const Picture& picture : Pictures()) {
    Use(picture);
    for (std::int32_t position = 9; position <= 14; ++position) {
      const DisplayRow row = DisplayRowFor(position);
      for (int percent : {100, 37}) {
        std::vector<Written> alone(monitors.size());
        for (std::size_t i = 0; i < monitors.size(); ++i) ASSERT_TRUE(alone[i].Read(Alone(row, percent, monitors[i])));
        std::uint8_t dimmed[3] = {0x33, 0x66, 0x99};  // the desktop colour (0x00BBGGRR) as blue, green, red
        if (percent != 100) ScaleBytes(dimmed, 3, percent);
        const std::string gap(reinterpret_cast<const char*>(dimmed), 3);
        for (bool inMemory : {false, true}) {
          const std::string what = std::string(picture.name) + ", position " + std::to_string(position) + ", " +
                                   std::to_string(percent) + " %" + (inMemory ? ", from memory" : ", from the file");
          Written canvas;
          ASSERT_TRUE(canvas.Read(Canvas(inMemory, row, percent, false))) << what;
          ASSERT_EQ(canvas.width, 421u) << what;
          ASSERT_EQ(canvas.height, 230u) << what;
          EXPECT_EQ(Mismatches(canvas, monitors, alone, gap), 0u) << what;
          std::size_t padding = 0;
          for (std::uint32_t y = 0; y < canvas.height; ++y) padding += canvas.bytes[54 + y * 1264 + 1263] != 0;
          EXPECT_EQ(padding, 0u) << what << ": rows whose padding is not zero";
        }
      }
    }
  }
}

TEST_F(CanvasOutput, TheRolledCanvasIsTheCanvasTurnedByTheVirtualScreensOrigin) {
  Use(Pictures()[0]);
  for (std::int32_t position : {9, 12, 13}) {
    const DisplayRow row = DisplayRowFor(position);
    for (bool inMemory : {false, true}) {
      Written plain, rolled;
      ASSERT_TRUE(plain.Read(Canvas(inMemory, row, 80, false)));
      ASSERT_TRUE(rolled.Read(Canvas(inMemory, row, 80, true)));
      ASSERT_EQ(rolled.width, plain.width);
      ASSERT_EQ(rolled.height, plain.height);
      std::size_t mismatches = 0;
      // Tiled from the primary's top left, the rolled pixel (x, y) shows the virtual-screen point
      // (x, y), which is the plain canvas's (x + 160, y + 30), wrapped.
      for (std::uint32_t y = 0; y < plain.height; ++y) {
        for (std::uint32_t x = 0; x < plain.width; ++x) {
          mismatches += rolled.Pixel(x, y) != plain.Pixel((x + 160) % plain.width, (y + 30) % plain.height);
        }
      }
      EXPECT_EQ(mismatches, 0u) << "position " << position << (inMemory ? ", from memory" : ", from the file");
    }
  }
}

TEST_F(CanvasOutput, RefusesWhatMakesNoCanvasAndKeepsThePreviousWallpaper) {
  Use(Pictures()[0]);
  struct Case {
    const char* name;
    std::vector<MonitorRect> monitors;
    Placement placement;
  } cases[] = {
      {"no monitor", {}, Placement::kFill},
      {"an empty monitor", {{0, 0, 200, 120, true}, {200, 0, 200, 120, false}}, Placement::kFill},
      {"a virtual screen wider than the renderer draws", {{0, 0, 200, 120, true}, {40000, 0, 40100, 120, false}},
       Placement::kFit},
      {"a placement the desktop scales", Monitors(), Placement::kByDesktop},
  };
  for (const Case& c : cases) {
    m_system.WriteFile(m_converter.GetTempPath(), kOld);
    EXPECT_FALSE(m_converter.RenderCanvasBitmap(kBitmap, false, false, 100, c.placement, {c.monitors, kBackground, false}))
        << c.name;
    EXPECT_EQ(m_system.ReadFile(m_converter.GetTempPath()), kOld) << c.name;
  }
  m_system.WriteFile(m_converter.GetTempPath(), kOld);
  EXPECT_FALSE(m_converter.RenderCanvasBitmap("C:\\pictures\\missing.bmp", false, false, 100, Placement::kFill,
                                              {Monitors(), kBackground, false}));
  EXPECT_EQ(m_system.ReadFile(m_converter.GetTempPath()), kOld);
}

// A picture of its own on each monitor: every monitor's rectangle holds what the same picture
// gives alone, placed by the display row. Fill and Fit as the one-picture canvas renders them for
// the monitor's size (gaps and bars dimmed with them); centre, tile and stretch of the picture
// the desktop would be given for one monitor (doubled and dimmed by ConvertBitmap), placed as
// CDesktopCanvas::Place places it, the gaps left in the desktop colour. Monitor 2's picture comes
// from a plug-in's blocks in memory, the others from bitmap files.
class CanvasOfPictures : public CanvasOutput {
 protected:
  static constexpr const char* kFiles[] = {"C:\\pictures\\left.bmp", nullptr, "C:\\pictures\\right.bmp"};

  CanvasOfPictures() {
    const std::vector<Picture> all = Pictures();
    m_pictures = {all[0], all[4], all[3]};  // 24 bits, 8 bits (decoded), 16 bits 5-6-5
    m_system.WriteFile(kFiles[0], BmpFile(m_pictures[0].info, m_pictures[0].pixels));
    m_system.WriteFile(kFiles[2], BmpFile(m_pictures[2].info, m_pictures[2].pixels));
    m_decoder.info = m_pictures[1].info;
    m_decoder.pixels = m_pictures[1].pixels;
  }

  // The canvas written with monitor i showing picture i; empty when it is not written.
  std::string Canvas(const DisplayRow& row, int percent, std::vector<bool>* drawn) {
    m_system.WriteFile(m_converter.GetTempPath(), kOld);
    const CanvasScreens desktop{Monitors(), kBackground, false};
    CDesktopCanvas canvas;
    if (!m_converter.BeginCanvas(canvas, desktop)) return "";
    drawn->clear();
    for (std::size_t i = 0; i < 3; ++i) {
      if (kFiles[i] != nullptr) {
        SourceBitmap source;
        drawn->push_back(OpenSourceBitmap(m_system, kFiles[i], &source) &&
                         m_converter.DrawCanvasMonitor(canvas, i, source, row, percent));
      } else {
        bool ok = false;
        m_converter.DecodeWithPlugin(kDecoded, kFolder, [&](SourceBitmap& source) {
          ok = m_converter.DrawCanvasMonitor(canvas, i, source, row, percent);
          return ok;
        });
        drawn->push_back(ok);
      }
    }
    if (!m_converter.FinishCanvas(canvas, row, percent, desktop)) return "";
    return m_system.ReadFile(m_converter.GetTempPath());
  }

  // Picture i as the desktop would be given it for one monitor.
  InMemoryBitmap Converted(std::size_t i, const DisplayRow& row, int percent) {
    m_system.WriteFile("C:\\pictures\\one.bmp", BmpFile(m_pictures[i].info, m_pictures[i].pixels));
    InMemoryBitmap bitmap;
    if (!m_converter.ConvertBitmap("C:\\pictures\\one.bmp", row.doubling, row.mirrorFirst, percent)) return bitmap;
    const std::string file = m_system.ReadFile(m_converter.GetTempPath());
    const std::uint32_t offset = Get32(file, 10);
    bitmap.info.assign(file.begin() + 14, file.begin() + offset);
    bitmap.pixels.assign(file.begin() + offset, file.end());
    return bitmap;
  }

  std::vector<Picture> m_pictures;
};

TEST_F(CanvasOfPictures, EveryMonitorShowsItsOwnPicturePlacedByTheDisplayPosition) {
  const std::vector<MonitorRect> monitors = Monitors();
  for (std::int32_t position = 0; position <= 14; ++position) {
    const DisplayRow row = DisplayRowFor(position);
    for (int percent : {100, 37}) {
      const std::string what = "position " + std::to_string(position) + ", " + std::to_string(percent) + " %";
      std::vector<bool> drawn;
      Written canvas;
      ASSERT_TRUE(canvas.Read(Canvas(row, percent, &drawn))) << what;
      EXPECT_EQ(drawn, std::vector<bool>(3, true)) << what;
      ASSERT_EQ(canvas.width, 421u) << what;
      ASSERT_EQ(canvas.height, 230u) << what;
      if (row.placement == Placement::kByDesktop) {
        CDesktopCanvas expected;
        ASSERT_TRUE(expected.Layout(monitors));
        ASSERT_TRUE(expected.Clear(kBackground));
        for (std::size_t i = 0; i < 3; ++i) {
          ASSERT_TRUE(expected.Place(i, Converted(i, row, percent), MonitorPlacementFor(row))) << what << ", monitor " << i;
        }
        const auto& rows = expected.Picture().rows;
        EXPECT_TRUE(canvas.bytes.compare(54, std::string::npos, std::string(rows.begin(), rows.end())) == 0) << what;
        continue;
      }
      std::vector<Written> alone(3);
      for (std::size_t i = 0; i < 3; ++i) {
        m_system.WriteFile(kBitmap, BmpFile(m_pictures[i].info, m_pictures[i].pixels));
        ASSERT_TRUE(alone[i].Read(Alone(row, percent, monitors[i]))) << what;
      }
      std::uint8_t dimmed[3] = {0x33, 0x66, 0x99};
      if (percent != 100) ScaleBytes(dimmed, 3, percent);
      const std::string gap(reinterpret_cast<const char*>(dimmed), 3);
      EXPECT_EQ(Mismatches(canvas, monitors, alone, gap), 0u) << what;
    }
  }
}

TEST_F(CanvasOfPictures, APictureThatCannotBeDrawnLeavesItsMonitorInTheDesktopColour) {
  const std::string colour("\x33\x66\x99", 3);  // the desktop colour as blue, green, red
  struct Case {
    const char* name;
    std::string info;  // monitor 2's blocks
    std::int32_t position;
  } cases[] = {
      {"a header describing more rows than the blocks hold, Fill", m_pictures[1].info.substr(0, 8) + Le32(5000) +
                                                                       m_pictures[1].info.substr(12),
       9},
      {"run-length pixels, which are placed only where the desktop decodes them, centred",
       m_pictures[1].info.substr(0, 16) + Le32(1) + m_pictures[1].info.substr(20), 0},
  };
  for (const Case& c : cases) {
    m_decoder.info = c.info;
    std::vector<bool> drawn;
    Written canvas;
    ASSERT_TRUE(canvas.Read(Canvas(DisplayRowFor(c.position), 100, &drawn))) << c.name;
    EXPECT_EQ(drawn, (std::vector<bool>{true, false, true})) << c.name;
    // Monitor 2 is the primary at (0, 0) to (200, 120): (160, 30) on the canvas.
    std::size_t coloured = 0;
    for (std::uint32_t y = 30; y < 150; ++y) {
      for (std::uint32_t x = 160; x < 360; ++x) coloured += canvas.Pixel(x, y) == colour;
    }
    EXPECT_EQ(coloured, 200u * 120u) << c.name;
  }
  // A monitor the canvas does not have is refused.
  CDesktopCanvas canvas;
  ASSERT_TRUE(m_converter.BeginCanvas(canvas, {Monitors(), kBackground, false}));
  SourceBitmap source;
  ASSERT_TRUE(OpenSourceBitmap(m_system, kFiles[0], &source));
  EXPECT_FALSE(m_converter.DrawCanvasMonitor(canvas, 3, source, DisplayRowFor(9), 100));
}

}  // namespace
}  // namespace zel
