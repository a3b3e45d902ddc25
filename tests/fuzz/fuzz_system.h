// The operating system as the fuzz targets give it to the converter: the picture file is the
// fuzzer's input in memory, and a file opened for writing is an in-memory stream whose bytes
// the target inspects afterwards.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "changer/picture_decoder.h"
#include "shared/system.h"

namespace zel::fuzz {

// The fuzz targets reach no plug-ins: nothing that is no bitmap decodes.
class NoPluginDecoder : public IPictureDecoder {
 public:
  bool Decode(const std::string&, const std::vector<char>&, const std::string&, const BlockSink&) override {
    return false;
  }
};

class FuzzSystem : public ISystem {
 public:
  FuzzSystem(const std::uint8_t* input, std::size_t size) : input_(input), size_(size) {}
  ~FuzzSystem() override { std::free(written_); }

  // The bytes written to the one file opened for writing; false when none was opened.
  bool Written(std::string* bytes) const {
    if (!opened_) return false;
    bytes->assign(written_ ? written_ : "", writtenSize_);
    return true;
  }

  bool FullPathName(const std::string& path, std::size_t, std::string* full) override {
    *full = path;
    return !path.empty();
  }
  std::string UserName() override { return "fuzz"; }
  std::vector<DirEntry> FindEntries(const std::string&) override { return {}; }
  std::int32_t Now() override { return 0; }
  LocalTimeFields LocalTime(std::int32_t) override { return {}; }
  UniqueFile OpenFile(const std::string& path, const char* mode) override {
    if (std::string(mode) == "rb") {
      if (path != "input.bmp" || size_ == 0) return UniqueFile();
      return UniqueFile(::fmemopen(const_cast<std::uint8_t*>(input_), size_, "rb"));
    }
    if (opened_) std::abort();  // the targets write one file at most
    opened_ = true;
    return UniqueFile(::open_memstream(&written_, &writtenSize_));
  }
  bool RemoveFile(const std::string&) override { return true; }
  bool MoveOver(const std::string&, const std::string&) override { return false; }
  void SleepMs(int) override {}

 private:
  const std::uint8_t* input_;
  std::size_t size_;
  bool opened_ = false;
  char* written_ = nullptr;
  std::size_t writtenSize_ = 0;
};

inline std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint8_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

}  // namespace zel::fuzz
