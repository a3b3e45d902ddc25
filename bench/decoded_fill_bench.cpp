// A photo a plug-in decoded, filled to the screen: from the decoded 6000 x 4000 picture in memory
// (the blocks the decoder hands over) to the written temporary bitmap, at 1920 x 1080 and
// 3840 x 2160, for a 32-bit picture (opaque alpha, as a decoder that gives BGRA hands it over)
// and a 24-bit one (what the bundled plug-in gives for a JPEG). Beside it in the same run: the
// way through the plug-in output bitmap that the changer took before (the blocks written to a
// file, then read back and rendered), and ImageMagick's
// `convert in.bmp -resize WxH^ -gravity center -extent WxH out.bmp` of the same picture from a
// BMP file. Each runs in a child process of its own, several times; the figures are the median
// wall time, the CPU time of that run and the child's peak resident memory. Goal for memory: no
// more than the decoded picture, the output and 8 MB above an idle child that holds nothing; for
// time, the Fill from the blocks to 1920 x 1080 in at most 0.03x ImageMagick's time.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_child.h"
#include "picture/bitmap_file.h"
#include "picture/bitmap_layout.h"
#include "picture/picture_decoder.h"
#include "picture/picture_renderer.h"
#include "picture/wallpaper_converter.h"
#include "picture/worker_threads.h"

namespace {

using namespace zel::bench;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kRuns = 3;

// A photo-like pixel: smooth, with fine grain.
void PixelAt(int x, int y, unsigned char* bgr) {
  bgr[0] = static_cast<unsigned char>((x / 3 + y / 5) & 0xFF);
  bgr[1] = static_cast<unsigned char>(y * 255 / kHeight);
  bgr[2] = static_cast<unsigned char>((x * 255 / kWidth) ^ ((x ^ y) & 0x0F));
}

// A decoder that hands over the decoded picture it holds, as a plug-in's blocks.
class CDecodedPicture : public zel::IPictureDecoder {
 public:
  explicit CDecodedPicture(unsigned bitCount) : m_info(40, 0) {
    const std::size_t stride = static_cast<std::size_t>(zel::RowStride(kWidth, bitCount));
    zel::Put32(m_info.data() + zel::kHeaderSizeField, 40);
    zel::Put32(m_info.data() + zel::kWidthField, kWidth);
    zel::Put32(m_info.data() + zel::kHeightField, kHeight);
    m_info[12] = 1;
    m_info[zel::kBitCountField] = static_cast<std::uint8_t>(bitCount);
    zel::Put32(m_info.data() + zel::kImageSizeField, static_cast<std::uint32_t>(stride * kHeight));
    m_pixels.resize(stride * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      unsigned char* row = m_pixels.data() + static_cast<std::size_t>(kHeight - 1 - y) * stride;
      for (int x = 0; x < kWidth; ++x) {
        unsigned char* p = row + static_cast<std::size_t>(x) * (bitCount / 8);
        PixelAt(x, y, p);
        if (bitCount == 32) p[3] = 0xFF;
      }
    }
  }
  bool Decode(const std::string&, const std::vector<char>&, const std::string&, const BlockSink& sink) override {
    sink({m_info.data(), m_info.size()}, {m_pixels.data(), m_pixels.size()});
    return true;
  }
  double Mb() const { return static_cast<double>(m_pixels.size()) / (1024 * 1024); }

 private:
  std::vector<std::uint8_t> m_info;
  std::vector<std::uint8_t, zel::UninitialisedAllocator<std::uint8_t>> m_pixels;
};

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timed {
  Figure figure;
  double cpuSeconds = 0;
};

// Makes the decoded picture in a child, then times work there: its wall and CPU time, reported
// through a pipe, and the child's peak memory from wait4.
Timed DecodedInChild(unsigned bitCount, const std::function<bool(CDecodedPicture&)>& work) {
  int fds[2];
  if (::pipe(fds) != 0) std::exit(1);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    CDecodedPicture decoded(bitCount);
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = work(decoded);
    const double message[3] = {Seconds(std::chrono::steady_clock::now() - start), CpuSeconds() - cpu, ok ? 1.0 : 0.0};
    if (::write(fds[1], message, sizeof message) != sizeof message) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  double message[3] = {0, 0, 0};
  const bool got = ::read(fds[0], message, sizeof message) == sizeof message;
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Timed timed;
  timed.figure = {message[0], usage.ru_maxrss, got && message[2] == 1.0 && WIFEXITED(status) && WEXITSTATUS(status) == 0};
  timed.cpuSeconds = message[1];
  return timed;
}

Timed MedianTimed(const std::function<Timed()>& run) {
  std::vector<Timed> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(run());
  std::sort(runs.begin(), runs.end(), [](const Timed& a, const Timed& b) { return a.figure.seconds < b.figure.seconds; });
  Timed median = runs[kRuns / 2];
  for (const Timed& t : runs) {
    median.figure.peakKb = std::max(median.figure.peakKb, t.figure.peakKb);
    median.figure.ok = median.figure.ok && t.figure.ok;
  }
  return median;
}

void Print(const char* name, const Figure& f, double cpuSeconds, long baselineKb) {
  std::printf("  %-44s %7.1f ms", name, f.seconds * 1000);
  if (cpuSeconds >= 0) {
    std::printf("  CPU %7.1f ms", cpuSeconds * 1000);
  } else {
    std::printf("  %14s", "");
  }
  std::printf("   peak %7.1f MB (%7.1f MB above an idle child)%s\n", f.peakKb / 1024.0, (f.peakKb - baselineKb) / 1024.0,
              f.ok ? "" : "   FAILED");
}

}  // namespace

int main() {
  char folderTemplate[] = "/tmp/zel-decoded-fill-bench-XXXXXX";
  if (::mkdtemp(folderTemplate) == nullptr) return 1;
  const std::string folder = folderTemplate;
  const std::string ours = folder + "/zelWP_TMP.bmp";
  const std::string output = folder + "/aaa.bmp";
  const std::string magick = folder + "/out.bmp";

  std::printf("decoded_fill_bench: a %d x %d picture decoded into memory, filled to the screen; median of %d runs\n",
              kWidth, kHeight, kRuns);
  std::printf("  threads: ours up to %u (CWorkerThreads); CPU is the sum over all threads\n", zel::CWorkerThreads::Available());
  const Figure idle = Median([] { return InChild([] { return true; }); }, kRuns);
  bool ok = idle.ok;
  const struct {
    std::uint32_t width, height;
  } screens[] = {{1920, 1080}, {3840, 2160}};
  for (const unsigned bitCount : {32u, 24u}) {
    // The same picture as a file for ImageMagick, written row by row.
    const std::string source = folder + "/in.bmp";
    {
      const std::size_t stride = static_cast<std::size_t>(zel::RowStride(kWidth, bitCount));
      std::uint8_t header[54] = {'B', 'M'};
      zel::Put32(header + 2, static_cast<std::uint32_t>(54 + stride * kHeight));
      zel::Put32(header + 10, 54);
      zel::Put32(header + 14, 40);
      zel::Put32(header + 18, kWidth);
      zel::Put32(header + 22, kHeight);
      header[26] = 1;
      header[28] = static_cast<std::uint8_t>(bitCount);
      zel::Put32(header + 34, static_cast<std::uint32_t>(stride * kHeight));
      std::FILE* f = std::fopen(source.c_str(), "wb");
      bool written = f != nullptr && std::fwrite(header, 1, sizeof header, f) == sizeof header;
      std::vector<unsigned char> row(stride);
      for (int y = 0; written && y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          unsigned char* p = &row[static_cast<std::size_t>(x) * (bitCount / 8)];
          PixelAt(x, y, p);
          if (bitCount == 32) p[3] = 0xFF;
        }
        written = std::fwrite(row.data(), 1, stride, f) == stride;
      }
      if (f == nullptr || std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "cannot write %s\n", source.c_str());
        return 1;
      }
    }
    const double pictureMb = static_cast<double>(zel::RowStride(kWidth, bitCount) * kHeight) / (1024 * 1024);
    std::printf(" %u bits (%.1f MB decoded):\n", bitCount, pictureMb);
    for (const auto& screen : screens) {
      const zel::ScreenLayout layout{screen.width, screen.height, 0};
      const Timed memory = MedianTimed([&] {
        return DecodedInChild(bitCount, [&](CDecodedPicture& decoded) {
          CHostSystem system;
          zel::CWallpaperConverter converter(system, decoded);
          converter.SetTempPath(ours);
          return converter.DecodeWithPlugin(source, folder + "/", [&](zel::SourceBitmap& bitmap) {
                   return converter.RenderSource(bitmap, false, false, 100, zel::Placement::kFill, layout);
                 }) == zel::PluginDecode::kWritten;
        });
      });
      const double outputMb = FileMb(ours);
      const Timed file = MedianTimed([&] {
        return DecodedInChild(bitCount, [&](CDecodedPicture& decoded) {
          CHostSystem system;
          zel::CWallpaperConverter converter(system, decoded);
          converter.SetTempPath(ours);
          const bool rendered = converter.DecodeWithPlugin(source, output, folder + "/") == zel::PluginDecode::kWritten &&
                                converter.RenderBitmap(output, false, false, 100, zel::Placement::kFill, layout);
          std::remove(output.c_str());
          return rendered;
        });
      });
      const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
      const Figure reference = Median(
          [&] { return Program({kImageMagick, source, "-resize", size + "^", "-gravity", "center", "-extent", size, magick}); },
          kRuns);
      std::printf("  %s:\n", size.c_str());
      Print("from the blocks in memory (RenderSource)", memory.figure, memory.cpuSeconds, idle.peakKb);
      Print("through the plug-in output bitmap", file.figure, file.cpuSeconds, idle.peakKb);
      Print("ImageMagick -resize ^ -extent, from the BMP", reference, -1, 0);
      const double memoryMb = (memory.figure.peakKb - idle.peakKb) / 1024.0;
      const double allowedMb = pictureMb + outputMb + 8;
      std::printf("  time against ImageMagick: %.2fx (through the file: %.2fx); against the way through the file: %.2fx\n",
                  memory.figure.seconds / reference.seconds, file.figure.seconds / reference.seconds,
                  memory.figure.seconds / file.figure.seconds);
      if (screen.width == 1920) {
        // The Fill of the decoded photo to a full-HD screen, the changer's usual work.
        const double ratio = memory.figure.seconds / reference.seconds;
        std::printf("  the Fill from the blocks against ImageMagick: %.3fx   goal <= 0.03x%s\n", ratio,
                    ratio <= 0.03 ? "" : "   MISSED");
      }
      std::printf("  memory above an idle child: %.1f MB against decoded + output + 8 MB = %.1f MB: %.2fx   goal <= 1x%s\n",
                  memoryMb, allowedMb, memoryMb / allowedMb, memoryMb <= allowedMb ? "" : "   MISSED");
      ok = ok && memory.figure.ok && file.figure.ok && reference.ok;
      std::remove(ours.c_str());
      std::remove(magick.c_str());
    }
    std::remove(source.c_str());
  }
  ::rmdir(folder.c_str());
  return ok ? 0 : 1;
}
