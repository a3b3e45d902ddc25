/*
 * Moves bytes between files and memory, with optional line-end translation. Reading is layered:
 * RawByte hands out buffered bytes, NextByte folds CR LF into LF, and Read and ReadLine both draw
 * on NextByte, so they can be mixed on one open file. CFileWriter only gathers bytes in memory;
 * ReplaceFileContent is what puts finished bytes on disk.
 */
#include "shared/text_stream.h"

#include <cstdint>
#include <cstring>

#include "shared/system.h"

namespace zel {

bool CFileReader::Open(ISystem& system, const std::string& path, LineEnds lineEnds) {
  Close();
  if (path.empty()) return false;
  m_file = system.OpenFile(path, "rb");
  m_lineEnds = lineEnds;
  // A reader can be opened again, so nothing buffered or pushed back from the previous file may
  // remain.
  m_nPos = m_nEnd = 0;
  m_nPushedBack = -1;
  return IsOpen();
}

void CFileReader::Close() { m_file.Close(); }

int CFileReader::RawByte() {
  if (m_nPushedBack >= 0) {
    const int c = m_nPushedBack;
    m_nPushedBack = -1;
    return c;
  }
  if (!m_file) return -1;
  if (m_nPos == m_nEnd) {
    m_nEnd = std::fread(m_buffer, 1, sizeof m_buffer, m_file.Get());
    m_nPos = 0;
    if (m_nEnd == 0) return -1;
  }
  return m_buffer[m_nPos++];
}

int CFileReader::NextByte() {
  const int c = RawByte();
  if (c == '\r' && m_lineEnds == LineEnds::kText) {
    const int next = RawByte();
    if (next == '\n') return '\n';
    // The slot is free here, because RawByte empties it before reading on. CR CR LF therefore
    // gives a CR, then takes the second CR from the slot and joins it with the LF.
    m_nPushedBack = next;  // a lone CR stays data; -1 means nothing was left
  }
  return c;
}

std::size_t CFileReader::Read(void* out, std::size_t size) {
  unsigned char* bytes = static_cast<unsigned char*>(out);
  std::size_t count = 0;
  while (count < size) {
    const int c = NextByte();
    if (c < 0) break;
    bytes[count++] = static_cast<unsigned char>(c);
  }
  return count;
}

CFileReader::Line CFileReader::ReadLine(std::size_t maxBytes, std::string* line) {
  line->clear();
  bool any = false;
  for (;;) {
    const int c = NextByte();
    // A file that ends in LF gives kEnd next, not one more empty line.
    if (c < 0) return any ? Line::kUnterminated : Line::kEnd;
    any = true;
    if (c == '\n') return Line::kComplete;
    if (line->size() < maxBytes) line->push_back(static_cast<char>(c));
  }
}

void CFileWriter::Write(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    // A CR already in the data is kept: CR LF is stored as CR CR LF and reads back as CR LF.
    if (bytes[i] == '\n' && m_lineEnds == LineEnds::kText) m_strBytes.push_back('\r');
    m_strBytes.push_back(bytes[i]);
  }
}

void CFileWriter::WriteInt32(std::int32_t value) {
  std::string raw;
  AppendInt32(&raw, value);
  Write(raw);
}

void AppendInt32(std::string* bytes, std::int32_t value) {
  const std::uint32_t v = static_cast<std::uint32_t>(value);
  // Shifting the unsigned copy keeps negative values well defined: -1 becomes four FF bytes.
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
  CUniqueFile file = system.OpenFile(temporary, "wb");
  if (!file) return false;
  bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.Get()) == bytes.size();
  written = (std::fflush(file.Get()) == 0) && written;
  // Close stands before the && so that it runs even after a failed write. The stream must be
  // closed before the move or removal below, since Windows normally refuses both on a file that is
  // open.
  written = file.Close() && written;
  if (written && system.MoveOver(temporary, path)) return true;
  system.RemoveFile(temporary);
  return false;
}

}  // namespace zel
