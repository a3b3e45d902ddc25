// Byte streams with the line-end translation of the data files: in text form every LF is stored
// as CR LF on disk and read back as LF. Unlike the C runtime's text mode on Windows, a byte 0x1A
// is ordinary data here, so a count byte of 26 in a loop header survives. Files are opened in
// binary mode on both builds and translated by this code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "shared/unique_file.h"

namespace zel {

class ISystem;

enum class LineEnds { kBinary, kText };

// Reads a file front to back through a small buffer.
class CFileReader {
 public:
  CFileReader() = default;
  CFileReader(const CFileReader&) = delete;
  CFileReader& operator=(const CFileReader&) = delete;

  bool Open(ISystem& system, const std::string& path, LineEnds lineEnds);
  bool IsOpen() const { return static_cast<bool>(m_file); }
  void Close();

  // Reads up to size bytes (after translation); returns how many were read.
  std::size_t Read(void* out, std::size_t size);

  enum class Line { kComplete, kUnterminated, kEnd };
  // Reads one line. kComplete: a line ended by LF (the LF is removed). kUnterminated: bytes up
  // to the end of the file without a line end. kEnd: nothing was left. A line longer than
  // maxBytes keeps its first maxBytes bytes; the rest of that line is skipped, so it never
  // shifts the lines that follow.
  Line ReadLine(std::size_t maxBytes, std::string* line);

 private:
  int RawByte();   // -1 at the end
  int NextByte();  // RawByte with CR LF turned into LF in text form

  CUniqueFile m_file;
  LineEnds m_lineEnds = LineEnds::kBinary;
  unsigned char m_buffer[16384];
  std::size_t m_nPos = 0;
  std::size_t m_nEnd = 0;
  int m_nPushedBack = -1;
};

// Collects the bytes of a file in memory, translating LF to CR LF in text form.
class CFileWriter {
 public:
  explicit CFileWriter(LineEnds lineEnds) : m_lineEnds(lineEnds) {}
  void Write(const void* data, std::size_t size);
  void Write(const std::string& text) { Write(text.data(), text.size()); }
  void WriteInt32(std::int32_t value);
  const std::string& Bytes() const { return m_strBytes; }

 private:
  LineEnds m_lineEnds;
  std::string m_strBytes;
};

// Appends a 32-bit little-endian value to bytes.
void AppendInt32(std::string* bytes, std::int32_t value);
// The 32-bit little-endian value at data.
std::int32_t ReadInt32(const unsigned char* data);

// Writes bytes as the complete new content of path: first into a temporary file beside it, which
// then replaces path in one step. A reader sees the old file or the new one, never a part; when
// anything fails the old file stays byte for byte and false is returned.
bool ReplaceFileContent(ISystem& system, const std::string& path, const std::string& bytes);

}  // namespace zel
