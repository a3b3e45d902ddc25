// The owner of an open C stream: the stream is closed when its owner goes. Close() closes it
// early and tells whether that worked, which a writer needs: fclose writes out what is still
// buffered, so a full disk may show only there. Window-free.
#pragma once

#include <cstdio>
#include <memory>

namespace zel {

class UniqueFile {
 public:
  UniqueFile() = default;
  explicit UniqueFile(std::FILE* file) : file_(file) {}

  std::FILE* Get() const { return file_.get(); }
  explicit operator bool() const { return file_ != nullptr; }

  // Closes the stream now. True when it closed cleanly or none was open.
  bool Close() { return file_ == nullptr || std::fclose(file_.release()) == 0; }

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace zel
