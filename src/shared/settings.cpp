/*
 * Holds one settings record and keeps it in step with its file: seven raw 32-bit numbers, then
 * three paths as lines. The constructor fills the defaults and fixes the path that later loads,
 * saves and change checks use. A load lays the file over the record as it stands, so whatever the
 * file lacks survives. SaveSettings stamps the record before writing it, and IsChanged compares
 * that stamp with the one on disk.
 */
#include "shared/settings.h"

#include <cstring>

#include "shared/file_list.h"
#include "shared/full_path.h"
#include "shared/mbcs.h"
#include "shared/system.h"
#include "shared/text_stream.h"

namespace zel {

namespace {

ChangeMode ModeFromBits(std::int32_t bits) {
  return (bits >= 1 && bits <= 8) ? static_cast<ChangeMode>(bits) : kDaily;
}

// Reads up to four bytes over value: bytes the file lacks keep what value had.
void ReadPartialInt32(CFileReader& reader, std::int32_t* value) {
  // The old value is spread out low byte first and then overwritten by what was read. If 500 (F4
  // 01 00 00) meets a file with the single byte 64 left, the result is 0x0164, or 356.
  unsigned char bytes[4];
  const std::uint32_t old = static_cast<std::uint32_t>(*value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>((old >> (8 * i)) & 0xFF);
  reader.Read(bytes, 4);
  *value = ReadInt32(bytes);
}

}  // namespace

// The two masks can disagree: a stored 0x17 is 23 here and so Daily, while EditorMode sees 7, the
// loop. A stored 0x87 is 7 for both.
ChangeMode ChangerMode(std::int32_t stored) { return ModeFromBits(stored & 0x7F); }
ChangeMode EditorMode(std::int32_t stored) { return ModeFromBits(stored & 0x0F); }

CZelData::CZelData(ISystem& system) : m_system(system) {
  SetBasicDefaults();
  SetExtendedDefaults();
  m_strSetPath = GetFullPath(m_system, GetUserFileName(m_system, kSettingsFileName));
}

void CZelData::SetBasicDefaults() {
  // A zero stamp makes IsChanged report any per-user file whose stamp is not zero.
  m_tStamp = 0;
  m_nPosition = 2;
  m_nInterval = 500;
  m_nBrightness = 100;
  m_nReserved = 0;
  m_strBaseWallpaper = GetFullPath(m_system, "data\\common.bmp");
}

void CZelData::SetExtendedDefaults() {
  m_tStamp = 0;
  const std::string folder = WithTrailingBackslash(GetFullPath(m_system, ".\\"));
  m_strWorkFolder = folder;
  m_strPluginFolder = folder;
  m_nMode = kDaily;
}

bool CZelData::LoadSettings() {
  CFileReader reader;
  if (!reader.Open(m_system, m_strSetPath, LineEnds::kBinary) &&
      !reader.Open(m_system, GetFullPath(m_system, kSettingsFileName), LineEnds::kBinary)) {
    return false;
  }
  // This order is the file format and has to match SerializedBytes.
  for (std::int32_t* field : {&m_tStamp, &m_nPosition, &m_nInterval, &m_nBrightness, &m_nReserved,
                              &m_bShutdownBase, &m_nMode}) {
    ReadPartialInt32(reader, field);
  }
  for (std::string* text : {&m_strBaseWallpaper, &m_strWorkFolder, &m_strPluginFolder}) {
    std::string line;
    // Any result but kEnd is used, whereas the schedule files insist on kComplete.
    if (reader.ReadLine(kMaxTextLine, &line) == CFileReader::Line::kEnd) break;  // keep the rest
    *text = GetFullPath(m_system, line);
  }
  return true;
}

std::string CZelData::SerializedBytes() const {
  std::string bytes;
  for (std::int32_t field : {m_tStamp, m_nPosition, m_nInterval, m_nBrightness, m_nReserved, m_bShutdownBase,
                             m_nMode}) {
    AppendInt32(&bytes, field);
  }
  for (const std::string* text : {&m_strBaseWallpaper, &m_strWorkFolder, &m_strPluginFolder}) {
    bytes += *text;
    bytes += '\n';
  }
  return bytes;
}

SaveResult CZelData::SaveSettings() {
  // The stamp is a change marker of 32 bits, as stored: past 2038 it wraps, and only whether it
  // differs from the one last read counts.
  m_tStamp = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_system.Now()));
  // The bytes are built after stamping, so a successful save leaves record and file with equal
  // stamps and IsChanged does not report it.
  const bool written = ReplaceFileContent(m_system, m_strSetPath, SerializedBytes());
  return {written ? SaveOutcome::kSaved : SaveOutcome::kWriteFailed, m_strSetPath};
}

bool CZelData::IsChanged() const {
  CFileReader reader;
  // The common file is not consulted, even if the record was loaded from it.
  if (!reader.Open(m_system, m_strSetPath, LineEnds::kBinary)) return false;
  unsigned char bytes[4];
  if (reader.Read(bytes, 4) < 4) return false;
  return ReadInt32(bytes) != m_tStamp;
}

}  // namespace zel
