// Filling the screen with a 6000 x 4000 24-bit photo, at 1920 x 1080 and 3840 x 2160: the
// changer's rendering (read, scale in linear light, cut, write the temporary bitmap) against
// ImageMagick's `convert in.bmp -resize WxH^ -gravity center -extent WxH out.bmp` in the same run.
// Each runs in a child process of its own, several times; the figures are the median wall time
// and the child's peak resident memory. Goals: at most a third of ImageMagick's time, and no more
// memory than the input and output pictures and 8 MB.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_child.h"
#include "picture/picture_decoder.h"
#include "picture/wallpaper_converter.h"
#include "picture/picture_renderer.h"
#include "picture/worker_threads.h"

namespace {

using namespace zel::bench;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kRuns = 3;

// A photo-like picture, smooth with some detail.
std::string WriteSource(const std::string& path) {
  return WriteBitmap24(path, kWidth, kHeight, [](int x, int y, unsigned char* bgr) {
    bgr[0] = static_cast<unsigned char>(128 + 100 * std::sin(x / 97.0 + y / 53.0));
    bgr[1] = static_cast<unsigned char>(y * 255 / kHeight);
    bgr[2] = static_cast<unsigned char>((x * 255 / kWidth) ^ ((x ^ y) & 0x0F));
  });
}

// The threads ImageMagick may use: its own resource limit (OpenMP threads, one per core unless
// limited), as `convert -list resource` reports it; 0 where it cannot be read.
int MagickThreads() {
  int threads = 0;
  if (std::FILE* p = ::popen("/usr/bin/convert -list resource 2>/dev/null", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p) != nullptr) {
      if (std::sscanf(line, " Thread: %d", &threads) == 1) break;
    }
    ::pclose(p);
  }
  return threads;
}

void Print(const char* name, const Figure& f, long baselineKb) {
  std::printf("  %-30s %9.1f ms   peak %7.1f MB (%7.1f MB above an idle child)%s\n", name, f.seconds * 1000,
              f.peakKb / 1024.0, (f.peakKb - baselineKb) / 1024.0, f.ok ? "" : "   FAILED");
}

}  // namespace

int main() {
  char folderTemplate[] = "/tmp/zel-fill-bench-XXXXXX";
  if (::mkdtemp(folderTemplate) == nullptr) return 1;
  const std::string folder = folderTemplate;
  const std::string source = WriteSource(folder + "/in.bmp");
  const std::string ours = folder + "/zelWP_TMP.bmp";
  const std::string magick = folder + "/out.bmp";
  const double sourceMb = FileMb(source);

  std::printf("fill_bench: %d x %d, 24 bits (%.1f MB), filled to the screen; median of %d runs\n", kWidth, kHeight,
              sourceMb, kRuns);
  std::printf("  threads: ours up to %u (CWorkerThreads, the cores up to %u), ImageMagick up to %d (its OpenMP limit)\n",
              zel::CWorkerThreads::Available(), zel::CWorkerThreads::kMaxThreads, MagickThreads());
  const Figure idle = Median([] { return InChild([] { return true; }); }, kRuns);
  bool ok = idle.ok;
  const struct {
    std::uint32_t width, height;
  } screens[] = {{1920, 1080}, {3840, 2160}};
  for (const auto& screen : screens) {
    const Figure render = Median(
        [&] {
          return InChild([&] {
            CHostSystem system;
            zel::CNoPluginDecoder decoder;
            zel::CWallpaperConverter converter(system, decoder);
            converter.SetTempPath(ours);
            return converter.RenderBitmap(source, 0, 0, 100, zel::Placement::kFill, {screen.width, screen.height, 0});
          });
        },
        kRuns);
    const double outputMb = FileMb(ours);
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    const Figure reference = Median(
        [&] { return Program({kImageMagick, source, "-resize", size + "^", "-gravity", "center", "-extent", size, magick}); },
        kRuns);
    std::printf(" %s:\n", size.c_str());
    Print("CWallpaperConverter::RenderBitmap", render, idle.peakKb);
    Print("ImageMagick -resize ^ -extent", reference, 0);
    const double timeRatio = render.seconds / reference.seconds;
    const double memoryMb = (render.peakKb - idle.peakKb) / 1024.0;
    const double allowedMb = sourceMb + outputMb + 8;
    std::printf("  time against ImageMagick: %.2fx   goal <= 0.33x%s\n", timeRatio, timeRatio <= 1.0 / 3 ? "" : "   MISSED");
    std::printf("  memory above an idle child: %.1f MB against input + output + 8 MB = %.1f MB: %.2fx   goal <= 1x%s\n", memoryMb,
                allowedMb, memoryMb / allowedMb, memoryMb <= allowedMb ? "" : "   MISSED");
    ok = ok && render.ok && reference.ok;
    std::remove(ours.c_str());
    std::remove(magick.c_str());
  }
  std::remove(source.c_str());
  ::rmdir(folder.c_str());
  return ok ? 0 : 1;
}
