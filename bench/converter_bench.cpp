// Converting a 3840 x 2160 24-bit bitmap doubled with its mirror image at brightness 50 %:
// the converter, ImageMagick making the same picture, and a plain copy of the same bytes (read
// the source, write an output of the doubled size). Each runs in a child process of its own,
// several times; the figures are wall times and the child's peak resident memory. The converter
// and the copy run in turns, round after round, and each is taken at its best round, so that the
// ratio between them does not depend on what else the machine does at the moment.
// Goals: at least 10 times faster than ImageMagick, at most 0.8 times the plain copy (the
// converter streams in bands of rows and touches each byte once), and at most 2 MB of memory
// above an idle child.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_child.h"
#include "picture/picture_decoder.h"
#include "picture/wallpaper_converter.h"

namespace {

using namespace zel::bench;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kRuns = 5;
constexpr int kRounds = 15;  // converter and copy, interleaved

// The fastest of the rounds, with the largest peak memory of them and whether all succeeded.
Figure Best(const std::vector<Figure>& rounds) {
  Figure best = rounds.front();
  for (const Figure& f : rounds) {
    if (f.seconds < best.seconds) best.seconds = f.seconds;
    best.peakKb = std::max(best.peakKb, f.peakKb);
    best.ok = best.ok && f.ok;
  }
  return best;
}

Figure MedianOfRuns(const std::function<Figure()>& run) { return Median(run, kRuns); }

std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fseek(f, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(&bytes[0], 1, bytes.size(), f) != bytes.size()) bytes.clear();
    std::fclose(f);
  }
  return bytes;
}

std::string WriteSource(const std::string& path) {
  return WriteBitmap24(path, kWidth, kHeight, [](int x, int y, unsigned char* bgr) {
    bgr[0] = static_cast<unsigned char>(x * 255 / kWidth);
    bgr[1] = static_cast<unsigned char>(y * 255 / kHeight);
    bgr[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
  });
}

// The pixel data of a bitmap file (from its pixel offset on).
std::string PixelData(const std::string& file) {
  if (file.size() < 54) return std::string();
  const std::uint32_t offset = static_cast<unsigned char>(file[10]) | static_cast<unsigned char>(file[11]) << 8 |
                               static_cast<unsigned char>(file[12]) << 16 | static_cast<std::uint32_t>(static_cast<unsigned char>(file[13])) << 24;
  return offset <= file.size() ? file.substr(offset) : std::string();
}

void Print(const char* name, const Figure& f, long baselineKb) {
  std::printf("  %-34s %9.1f ms   peak %7.1f MB (%7.1f MB above an idle child)%s\n", name, f.seconds * 1000,
              f.peakKb / 1024.0, (f.peakKb - baselineKb) / 1024.0, f.ok ? "" : "   FAILED");
}

}  // namespace

int main() {
  char folderTemplate[] = "/tmp/zel-bench-XXXXXX";
  if (::mkdtemp(folderTemplate) == nullptr) return 1;
  const std::string folder = folderTemplate;
  const std::string source = WriteSource(folder + "/source.bmp");
  const std::string ours = folder + "/zelWP_TMP.bmp";
  const std::string copy = folder + "/copy.bmp";
  const std::string magickEvaluate = folder + "/magick-evaluate.bmp";
  const std::string magickFx = folder + "/magick-fx.bmp";

  const Figure idle = MedianOfRuns([] { return InChild([] { return true; }); });
  auto runConverter = [&] {
    return InChild([&] {
      CHostSystem system;
      zel::CNoPluginDecoder decoder;
      zel::CWallpaperConverter c(system, decoder);
      c.SetTempPath(ours);
      return c.ConvertBitmap(source, 1, 0, 50);
    });
  };
  auto runCopy = [&] {
    return InChild([&] {
      std::FILE* in = std::fopen(source.c_str(), "rb");
      if (!in) return false;
      std::fseek(in, 0, SEEK_END);
      std::vector<char> bytes(static_cast<std::size_t>(std::ftell(in)));
      std::fseek(in, 0, SEEK_SET);
      const bool read = std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
      std::fclose(in);
      std::FILE* out = std::fopen(copy.c_str(), "wb");
      if (!out) return false;
      const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
                           std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
      return std::fclose(out) == 0 && read && written;
    });
  };
  // The converter and the copy take turns, round after round, each going first in every other
  // round, so that a busy moment of the machine falls on both alike; each side's figure is its
  // best round (the least disturbed), its median printed beside it.
  std::vector<Figure> converterRounds, copyRounds;
  for (int round = 0; round < kRounds; ++round) {
    if (round % 2 == 0) {
      converterRounds.push_back(runConverter());
      copyRounds.push_back(runCopy());
    } else {
      copyRounds.push_back(runCopy());
      converterRounds.push_back(runConverter());
    }
  }
  const Figure converter = Best(converterRounds);
  const Figure plainCopy = Best(copyRounds);
  const Figure converterMedian = Median([&, i = 0]() mutable { return converterRounds[i++]; }, kRounds);
  const Figure copyMedian = Median([&, i = 0]() mutable { return copyRounds[i++]; }, kRounds);
  // ImageMagick: mirror beside the picture, then half the brightness. -evaluate is its fast way
  // (it rounds where the converter drops the remainder); -fx computes floor(v x 50 / 100)
  // exactly, pixel by pixel through its expression interpreter.
  const std::vector<std::string> mirror = {kImageMagick, source, "(", "+clone", "-flop", ")", "+append"};
  auto magick = [&](std::vector<std::string> operators, const std::string& out) {
    std::vector<std::string> argv = mirror;
    argv.insert(argv.end(), operators.begin(), operators.end());
    argv.push_back("-type");
    argv.push_back("TrueColor");
    argv.push_back("BMP3:" + out);
    return Program(argv);
  };
  const Figure evaluate = MedianOfRuns([&] { return magick({"-evaluate", "Multiply", "0.5"}, magickEvaluate); });
  const Figure fx = magick({"-fx", "floor(u*255*50/100)/255"}, magickFx);  // slow: one run

  const double sourceMb = FileMb(source);
  const double outputMb = FileMb(ours);
  const std::string ourPixels = PixelData(ReadAll(ours));
  const bool sameAsFx = !ourPixels.empty() && ourPixels == PixelData(ReadAll(magickFx));
  const bool sameAsEvaluate = !ourPixels.empty() && ourPixels == PixelData(ReadAll(magickEvaluate));

  std::printf("converter_bench: %d x %d, 24 bits, doubled with its mirror image, brightness 50 %%\n", kWidth, kHeight);
  std::printf("  source %.1f MB, output %.1f MB; converter and copy: best of %d interleaved rounds; ImageMagick: median of %d runs"
              " (-fx: one run)\n",
              sourceMb, outputMb, kRounds, kRuns);
  Print("CWallpaperConverter::ConvertBitmap", converter, idle.peakKb);
  Print("plain copy (read, write doubled)", plainCopy, idle.peakKb);
  std::printf("  (medians of the rounds: converter %.1f ms, copy %.1f ms: %.2fx)\n", converterMedian.seconds * 1000,
              copyMedian.seconds * 1000, converterMedian.seconds / copyMedian.seconds);
  Print("ImageMagick -evaluate", evaluate, 0);
  Print("ImageMagick -fx (exact floor)", fx, 0);
  std::printf("  ImageMagick -fx output %s ours pixel for pixel; -evaluate output %s\n", sameAsFx ? "equals" : "DIFFERS FROM",
              sameAsEvaluate ? "equals ours" : "differs (rounding)");
  // ImageMagick runs a few times only: it is set against the converter's median round.
  std::printf("  faster than ImageMagick: %.1fx (-evaluate), %.1fx (-fx), against our median round   goal >= 10x\n",
              evaluate.seconds / converterMedian.seconds, fx.seconds / converterMedian.seconds);
  const double copyRatio = converter.seconds / plainCopy.seconds;
  const double aboveIdleMb = (converter.peakKb - idle.peakKb) / 1024.0;
  std::printf("  time against the plain copy: %.2fx   goal <= 0.8x%s\n", copyRatio, copyRatio <= 0.8 ? "" : "   MISSED");
  std::printf("  memory above an idle child: %.1f MB (%.2fx the 2 MB allowed; the pictures are %.1f MB)   goal <= 1x%s\n",
              aboveIdleMb, aboveIdleMb / 2, sourceMb + outputMb, aboveIdleMb <= 2 ? "" : "   MISSED");

  for (const std::string& path : {source, ours, copy, magickEvaluate, magickFx}) std::remove(path.c_str());
  ::rmdir(folder.c_str());
  return converter.ok && plainCopy.ok && evaluate.ok && fx.ok ? 0 : 1;
}
