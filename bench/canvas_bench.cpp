// The desktop canvas of two monitors, 3840 x 2160 with 1920 x 1080 on its right, filled from a
// 6000 x 4000 24-bit photo: the changer's composition (CWallpaperConverter::RenderCanvasBitmap:
// the photo's rows read from the file a band at a time for each monitor, each monitor rendered
// for its own size straight into the canvas, the canvas written as the temporary bitmap; and
// RenderCanvasSource from the picture in memory, as a decoded one) against ImageMagick filling both sizes from the photo and
// composing them on a canvas of the desktop colour, in the same run. Each runs in a child process
// of its own, several times; the figures are the median wall time and the child's peak resident
// memory. Goals: at most a third of ImageMagick's time, and no more memory than the input
// picture, the canvas and 8 MB (from the file, too, though only a band of it is read at a time).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_child.h"
#include "picture/bitmap_file.h"
#include "picture/bitmap_layout.h"
#include "picture/picture_decoder.h"
#include "picture/wallpaper_converter.h"
#include "picture/worker_threads.h"

namespace {

using namespace zel::bench;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kRuns = 3;
constexpr std::uint32_t kDesktopColour = 0x00804020;  // 0x00BBGGRR: rgb(32,64,128)

std::string WriteSource(const std::string& path) {
  return WriteBitmap24(path, kWidth, kHeight, [](int x, int y, unsigned char* bgr) {
    bgr[0] = static_cast<unsigned char>(128 + 100 * std::sin(x / 97.0 + y / 53.0));
    bgr[1] = static_cast<unsigned char>(y * 255 / kHeight);
    bgr[2] = static_cast<unsigned char>((x * 255 / kWidth) ^ ((x ^ y) & 0x0F));
  });
}

const std::vector<zel::MonitorRect> kMonitors = {{0, 0, 3840, 2160, true}, {3840, 0, 5760, 1080, false}};

// A decoder that hands over a picture already in memory, as a plug-in's blocks.
class CPictureInMemory : public zel::IPictureDecoder {
 public:
  explicit CPictureInMemory(const zel::InMemoryBitmap& picture) : m_picture(picture) {}
  bool Decode(const std::string&, const std::vector<char>&, const std::string&, const BlockSink& sink) override {
    sink({m_picture.info.data(), m_picture.info.size()}, {m_picture.pixels.data(), m_picture.pixels.size()});
    return true;
  }

 private:
  const zel::InMemoryBitmap& m_picture;
};

// The changer's work for a 24-bit photo on disk: the converter's canvas of both monitors, the
// photo's rows read from the file a band at a time for each monitor and rendered straight into
// the canvas, written as the temporary bitmap.
bool Compose(const std::string& source, const std::string& target) {
  CHostSystem system;
  zel::CNoPluginDecoder decoder;
  zel::CWallpaperConverter converter(system, decoder);
  converter.SetTempPath(target);
  return converter.RenderCanvasBitmap(source, false, false, 100, zel::Placement::kFill, {kMonitors, kDesktopColour, false});
}

// The same from the whole picture in memory (a picture a plug-in decoded): its rows are read
// where they lie for each monitor, so only the picture and the canvas are in memory.
bool ComposeInMemory(const std::string& source, const std::string& target) {
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (in == nullptr) return false;
  std::uint8_t fileHeader[zel::kFileHeaderSize];
  zel::InMemoryBitmap picture;
  picture.info.resize(zel::kInfoHeaderSize);
  zel::Layout layout;
  bool ok = std::fread(fileHeader, 1, sizeof fileHeader, in) == sizeof fileHeader &&
            std::fread(picture.info.data(), 1, picture.info.size(), in) == picture.info.size() &&
            zel::ReadLayout(picture.info, &layout);
  if (ok) {
    picture.pixels.resize(static_cast<std::size_t>(layout.rowBytes));
    ok = std::fread(picture.pixels.data(), 1, picture.pixels.size(), in) == picture.pixels.size();
  }
  std::fclose(in);
  if (!ok) return false;
  CHostSystem system;
  CPictureInMemory decoder(picture);
  zel::CWallpaperConverter converter(system, decoder);
  converter.SetTempPath(target);
  return converter.DecodeWithPlugin(source, "./", [&](zel::SourceBitmap& bitmap) {
           return converter.RenderCanvasSource(bitmap, false, false, 100, zel::Placement::kFill,
                                               {kMonitors, kDesktopColour, false});
         }) == zel::PluginDecode::kWritten;
}

void Print(const char* name, const Figure& f, long baselineKb) {
  std::printf("  %-34s %9.1f ms   peak %7.1f MB (%7.1f MB above an idle child)%s\n", name, f.seconds * 1000, f.peakKb / 1024.0,
              (f.peakKb - baselineKb) / 1024.0, f.ok ? "" : "   FAILED");
}

}  // namespace

int main() {
  char folderTemplate[] = "/tmp/zel-canvas-bench-XXXXXX";
  if (::mkdtemp(folderTemplate) == nullptr) return 1;
  const std::string folder = folderTemplate;
  const std::string source = WriteSource(folder + "/in.bmp");
  const std::string ours = folder + "/zelWP_TMP.bmp";
  const std::string magick = folder + "/out.bmp";
  const double sourceMb = FileMb(source);

  std::printf("canvas_bench: %d x %d, 24 bits (%.1f MB), filled to 3840 x 2160 + 1920 x 1080 on one 5760 x 2160 canvas;"
              " median of %d runs\n",
              kWidth, kHeight, sourceMb, kRuns);
  std::printf("  threads: ours up to %u (CWorkerThreads)\n", zel::CWorkerThreads::Available());
  const Figure idle = Median([] { return InChild([] { return true; }); }, kRuns);
  const Figure compose = Median([&] { return InChild([&] { return Compose(source, ours); }); }, kRuns);
  const double canvasMb = FileMb(ours);
  const Figure inMemory = Median([&] { return InChild([&] { return ComposeInMemory(source, ours); }); }, kRuns);
  // The photo read once, each fill made from it, both laid on the desktop colour.
  const Figure reference = Median(
      [&] {
        return Program({kImageMagick, source, "-write", "mpr:photo", "+delete", "-size", "5760x2160", "xc:rgb(32,64,128)", "(",
                        "mpr:photo", "-resize", "3840x2160^", "-gravity", "center", "-extent", "3840x2160", ")", "-gravity",
                        "northwest", "-geometry", "+0+0", "-composite", "(", "mpr:photo", "-resize", "1920x1080^", "-gravity",
                        "center", "-extent", "1920x1080", ")", "-gravity", "northwest", "-geometry", "+3840+0", "-composite",
                        "-type", "TrueColor", "BMP3:" + magick});
      },
      kRuns);
  Print("RenderCanvasBitmap (two fills, written)", compose, idle.peakKb);
  Print("  the same from a picture in memory", inMemory, idle.peakKb);
  Print("ImageMagick two fills + -composite", reference, 0);
  const double timeRatio = compose.seconds / reference.seconds;
  const double memoryMb = (compose.peakKb - idle.peakKb) / 1024.0;
  const double allowedMb = sourceMb + canvasMb + 8;
  std::printf("  time against ImageMagick: %.2fx   goal <= 0.33x%s\n", timeRatio, timeRatio <= 1.0 / 3 ? "" : "   MISSED");
  std::printf("  memory above an idle child: %.1f MB against input + canvas + 8 MB = %.1f MB: %.2fx   goal <= 1x%s\n", memoryMb,
              allowedMb, memoryMb / allowedMb, memoryMb <= allowedMb ? "" : "   MISSED");
  // From memory the picture is in the child's memory beside the canvas.
  const double inMemoryMb = (inMemory.peakKb - idle.peakKb) / 1024.0;
  std::printf("  from a picture in memory: time %.2fx, memory %.1f MB: %.2fx of input + canvas + 8 MB%s\n",
              inMemory.seconds / reference.seconds, inMemoryMb, inMemoryMb / allowedMb, inMemoryMb <= allowedMb ? "" : "   MISSED");
  const bool ok = idle.ok && compose.ok && inMemory.ok && reference.ok && FileMb(magick) > 0;
  std::remove(ours.c_str());
  std::remove(magick.c_str());
  std::remove(source.c_str());
  ::rmdir(folder.c_str());
  return ok ? 0 : 1;
}
