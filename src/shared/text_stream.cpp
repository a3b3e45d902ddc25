#include "shared/text_stream.h"

#include <cstdint>
#include <cstring>

#include "shared/system.h"

namespace zel {

bool FileReader::Open(ISystem& system, const std::string& path, LineEnds lineEnds) {
  Close();
  if (path.empty()) return false;
  file_ = system.OpenFile(path, "rb");
  lineEnds_ = lineEnds;
  pos_ = end_ = 0;
  pushedBack_ = -1;
  return IsOpen();
}

void FileReader::Close() { file_.Close(); }

int FileReader::RawByte() {
  if (pushedBack_ >= 0) {
    const int c = pushedBack_;
    pushedBack_ = -1;
    return c;
  }
  if (!file_) return -1;
  if (pos_ == end_) {
    end_ = std::fread(buffer_, 1, sizeof buffer_, file_.Get());
    pos_ = 0;
    if (end_ == 0) return -1;
  }
  return buffer_[pos_++];
}

int FileReader::NextByte() {
  const int c = RawByte();
  if (c == '\r' && lineEnds_ == LineEnds::kText) {
    const int next = RawByte();
    if (next == '\n') return '\n';
    pushedBack_ = next;  // a lone CR stays data; -1 means nothing was left
  }
  return c;
}

std::size_t FileReader::Read(void* out, std::size_t size) {
  unsigned char* bytes = static_cast<unsigned char*>(out);
  std::size_t count = 0;
  while (count < size) {
    const int c = NextByte();
    if (c < 0) break;
    bytes[count++] = static_cast<unsigned char>(c);
  }
  return count;
}

FileReader::Line FileReader::ReadLine(std::size_t maxBytes, std::string* line) {
  line->clear();
  bool any = false;
  for (;;) {
    const int c = NextByte();
    if (c < 0) return any ? Line::kUnterminated : Line::kEnd;
    any = true;
    if (c == '\n') return Line::kComplete;
    if (line->size() < maxBytes) line->push_back(static_cast<char>(c));
  }
}

void FileWriter::Write(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == '\n' && lineEnds_ == LineEnds::kText) bytes_.push_back('\r');
    bytes_.push_back(bytes[i]);
  }
}

void FileWriter::WriteInt32(std::int32_t value) {
  std::string raw;
  AppendInt32(&raw, value);
  Write(raw);
}

void AppendInt32(std::string* bytes, std::int32_t value) {
  const std::uint32_t v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes->push_back(static_cast<char>((v >> shift) & 0xFF));
}

std::int32_t ReadInt32(const unsigned char* data) {
  const std::uint32_t v = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                          (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
  return static_cast<std::int32_t>(v);
}

bool ReplaceFileContent(ISystem& system, const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  const std::string temporary = path + ".new";
  UniqueFile file = system.OpenFile(temporary, "wb");
  if (!file) return false;
  bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.Get()) == bytes.size();
  written = (std::fflush(file.Get()) == 0) && written;
  written = file.Close() && written;
  if (written && system.MoveOver(temporary, path)) return true;
  system.RemoveFile(temporary);
  return false;
}

}  // namespace zel
