// The owner of an open C stream: the stream is closed when its owner goes. Close() closes it
// early and tells whether that worked, which a writer needs: fclose writes out what is still
// buffered, so a full disk may show only there. Window-free.
#pragma once

#include <cstdio>
#include <memory>

namespace zel {

class CUniqueFile {
 public:
  CUniqueFile() = default;
  explicit CUniqueFile(std::FILE* file) : m_file(file) {}

  std::FILE* Get() const { return m_file.get(); }
  explicit operator bool() const { return m_file != nullptr; }

  // Closes the stream now. True when it closed cleanly or none was open.
  bool Close() { return m_file == nullptr || std::fclose(m_file.release()) == 0; }

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> m_file;
};

}  // namespace zel
