// One user's settings and the settings file "<user>_zel_set.dat": seven 32-bit little-endian
// numbers (stamp, display position, check interval, brightness, reserved, shutdown flag, change
// mode) followed by three LF-ended text lines (base wallpaper, work folder, plug-in folder).
#pragma once

#include <cstdint>
#include <string>

#include "shared/save_result.h"

namespace zel {

class ISystem;

// Change modes as stored in the settings file.
enum ChangeMode : std::int32_t {
  kDaily = 0,
  kDayByDay = 1,
  kDayOfTheWeek = 2,
  kEveryMon = 3,
  kEveryHour = 4,
  kEveryMin = 5,
  kCombination = 6,
  kLoop = 7,
  kSun = 8,  // by the sun's phases at a place (an older changer reads 8 as the month-day mode)
};

// The mode the changer works in for a stored value: its low seven bits, and anything outside
// 1 to 8 is Daily.
ChangeMode ChangerMode(std::int32_t stored);
// The mode the settings editor shows for a stored value: its low four bits, likewise.
ChangeMode EditorMode(std::int32_t stored);

constexpr const char kSettingsFileName[] = "zel_set.dat";
// The longest text line the reader takes; longer lines keep their first 511 bytes.
constexpr std::size_t kMaxTextLine = 511;

class CZelData {
 public:
  // Applies both default groups and fixes the per-user settings path against the current folder.
  explicit CZelData(ISystem& system);
  virtual ~CZelData() = default;

  void SetBasicDefaults();
  void SetExtendedDefaults();

  // True when the per-user file, or failing that the common "zel_set.dat", was read; false when
  // neither opens (the record is then unchanged). Values the file does not hold keep their value.
  bool LoadSettings();
  // Stamps the record with the current time and writes the per-user file. kWriteFailed when it
  // cannot be written: the old file is kept, and path is the per-user file's full path.
  SaveResult SaveSettings();
  // True when the per-user file's stamp differs from the loaded one; false when it is equal or the
  // file cannot be opened or holds fewer than four bytes.
  bool IsChanged() const;

  // The paths are read and written through these; the numbers and the shutdown flag below are
  // read and written directly by their users.
  std::string GetBaseWallpaper() const { return m_strBaseWallpaper; }
  void SetBaseWallpaper(const std::string& path) { m_strBaseWallpaper = path; }
  std::string GetWorkFolder() const { return m_strWorkFolder; }
  void SetWorkFolder(const std::string& path) { m_strWorkFolder = path; }
  std::string GetPluginFolder() const { return m_strPluginFolder; }
  void SetPluginFolder(const std::string& path) { m_strPluginFolder = path; }
  std::string GetSetPath() const { return m_strSetPath; }

  // The file's bytes for the record as it stands (without stamping it).
  std::string SerializedBytes() const;

  std::int32_t m_tStamp = 0;
  std::int32_t m_nPosition = 2;
  std::int32_t m_nInterval = 500;
  std::int32_t m_nBrightness = 100;
  std::int32_t m_nReserved = 0;
  std::int32_t m_bShutdownBase = 0;  // no default group sets it; 0 before the first load
  std::int32_t m_nMode = kDaily;

 private:
  std::string m_strSetPath;
  std::string m_strBaseWallpaper;
  std::string m_strWorkFolder;
  std::string m_strPluginFolder;
  ISystem& m_system;
};

}  // namespace zel
