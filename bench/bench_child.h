// What the converter benchmarks share: the host's own files behind ISystem, and work measured in
// a child process of its own (its wall time and peak resident memory) or as a program started
// from here, the median of several runs.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "shared/system.h"

namespace zel::bench {

constexpr char kImageMagick[] = "/usr/bin/convert";

// Host paths as they are: the bench runs on the build machine's own files.
class CHostSystem : public ISystem {
 public:
  bool FullPathName(const std::string& path, std::size_t, std::string* full) override {
    *full = path;
    return true;
  }
  std::string UserName() override { return "bench"; }
  std::vector<DirEntry> FindEntries(const std::string&) override { return {}; }
  std::int64_t Now() override { return 0; }
  LocalTimeFields LocalTime(std::int64_t) override { return {}; }
  CUniqueFile OpenFile(const std::string& path, const char* mode) override {
    return CUniqueFile(std::fopen(path.c_str(), mode));
  }
  bool RemoveFile(const std::string& path) override { return std::remove(path.c_str()) == 0; }
  bool MoveOver(const std::string& source, const std::string& target) override {
    return std::rename(source.c_str(), target.c_str()) == 0;
  }
  void SleepMs(int milliseconds) override { ::usleep(static_cast<useconds_t>(milliseconds) * 1000); }
};

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Figure {
  double seconds = 0;
  long peakKb = 0;
  bool ok = true;
};

// Runs work in a child process; the child reports its own wall time through a pipe, the
// parent takes the child's peak memory from wait4.
inline Figure InChild(const std::function<bool()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) std::exit(1);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const auto start = std::chrono::steady_clock::now();
    const bool ok = work();
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    const double message[2] = {seconds, ok ? 1.0 : 0.0};
    if (::write(fds[1], message, sizeof message) != sizeof message) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  double message[2] = {0, 0};
  const bool got = ::read(fds[0], message, sizeof message) == sizeof message;
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return {message[0], usage.ru_maxrss, got && message[1] == 1.0 && WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// Runs a program; its wall time from start to end and its peak memory (from wait4, as
// getrusage(RUSAGE_CHILDREN) reports it for the largest child).
inline Figure Program(const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return {Seconds(std::chrono::steady_clock::now() - start), usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

inline Figure Median(const std::function<Figure()>& run, int runs) {
  std::vector<Figure> figures;
  for (int i = 0; i < runs; ++i) figures.push_back(run());
  std::sort(figures.begin(), figures.end(), [](const Figure& a, const Figure& b) { return a.seconds < b.seconds; });
  Figure median = figures[static_cast<std::size_t>(runs / 2)];
  for (const Figure& f : figures) {
    median.peakKb = std::max(median.peakKb, f.peakKb);
    median.ok = median.ok && f.ok;
  }
  return median;
}

inline double FileMb(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / (1024 * 1024) : 0;
}

// Writes a 24-bit bottom-up bitmap of width x height to path, row by row, so that the bench
// process itself holds no large block when it starts the children and their peak memory is their
// own. pixel(x, y, bgr) gives the blue, green and red bytes of one pixel. Ends the bench when the
// file cannot be written.
template <typename Pixel>
std::string WriteBitmap24(const std::string& path, int width, int height, Pixel pixel) {
  const auto put32 = [](unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
  };
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  unsigned char header[54] = {'B', 'M'};
  put32(&header[2], static_cast<std::uint32_t>(54 + stride * height));
  put32(&header[10], 54);
  put32(&header[14], 40);
  put32(&header[18], static_cast<std::uint32_t>(width));
  put32(&header[22], static_cast<std::uint32_t>(height));
  header[26] = 1;
  header[28] = 24;
  put32(&header[34], static_cast<std::uint32_t>(stride * height));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(header, 1, sizeof header, f) == sizeof header;
  std::vector<unsigned char> row(stride);
  for (int y = 0; ok && y < height; ++y) {
    for (int x = 0; x < width; ++x) pixel(x, y, &row[3 * static_cast<std::size_t>(x)]);
    ok = std::fwrite(row.data(), 1, stride, f) == stride;
  }
  if (!f || std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  return path;
}

}  // namespace zel::bench
