// The operating system as the fuzz targets give it to the converter: the picture file is the
// fuzzer's input in memory, and a file opened for writing is an in-memory stream whose bytes
// the target inspects afterwards.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/system.h"

namespace zel::fuzz {

class CFuzzSystem : public ISystem {
 public:
  CFuzzSystem(const std::uint8_t* input, std::size_t size) : m_pInput(input), m_nSize(size) {}
  ~CFuzzSystem() override { std::free(m_pWritten); }

  // The bytes written to the one file opened for writing; false when none was opened.
  bool Written(std::string* bytes) const {
    if (!m_bOpened) return false;
    bytes->assign(m_pWritten ? m_pWritten : "", m_nWrittenSize);
    return true;
  }

  bool FullPathName(const std::string& path, std::size_t, std::string* full) override {
    *full = path;
    return !path.empty();
  }
  std::string UserName() override { return "fuzz"; }
  std::vector<DirEntry> FindEntries(const std::string&) override { return {}; }
  std::int64_t Now() override { return 0; }
  LocalTimeFields LocalTime(std::int64_t) override { return {}; }
  CUniqueFile OpenFile(const std::string& path, const char* mode) override {
    if (std::string(mode) == "rb") {
      if (path != "input.bmp" || m_nSize == 0) return CUniqueFile();
      return CUniqueFile(::fmemopen(const_cast<std::uint8_t*>(m_pInput), m_nSize, "rb"));
    }
    if (m_bOpened) std::abort();  // the targets write one file at most
    m_bOpened = true;
    return CUniqueFile(::open_memstream(&m_pWritten, &m_nWrittenSize));
  }
  bool RemoveFile(const std::string&) override { return true; }
  bool MoveOver(const std::string&, const std::string&) override { return false; }
  void SleepMs(int) override {}

 private:
  const std::uint8_t* m_pInput;
  std::size_t m_nSize;
  bool m_bOpened = false;
  char* m_pWritten = nullptr;
  std::size_t m_nWrittenSize = 0;
};

inline std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint8_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

}  // namespace zel::fuzz
