/*
 * Answers the changer's questions about time, power and tree watches, each from the system or from
 * a test's substitute. The constructor looks up the environment variables once, and an empty
 * string afterwards means no substitute. ReadClockShift turns the shift files into two numbers
 * that NowMs and LocalTime apply without opening a file, so an edited shift file counts only after
 * the next ReadClockShift. Machine instead opens its file at each call that asks something.
 */
#include "changer/changer_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <shellapi.h>

#include "win/local_time.h"

namespace zel {

namespace {

// The path an environment variable names; empty when it is not set (or too long for a path).
std::string PathFromVariable(const char* name) {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableA(name, path, sizeof path);
  // When the buffer is too small the call returns the size it needs, so a length of sizeof path or
  // more means path holds no usable value.
  return length > 0 && length < sizeof path ? std::string(path) : std::string();
}

}  // namespace

std::int64_t CChangerSystem::NowMs() const { return win::SystemClockMs() + m_nShiftMs; }

std::int64_t CChangerSystem::Now() {
  const std::int64_t ms = NowMs();
  // Rounds down before 1970 too: -1 ms gives -(1000 / 1000) = -1, where plain division would give
  // 0.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

CChangerSystem::CChangerSystem() {
  m_strShiftFile = PathFromVariable("ZEL_TEST_CLOCK_SHIFT");
  m_strZoneShiftFile = PathFromVariable("ZEL_TEST_ZONE_SHIFT");
  m_strPowerStateFile = PathFromVariable("ZEL_TEST_POWER_STATE");
  m_strTreeWatch = PathFromVariable("ZEL_TEST_TREE_WATCH");
  // Comes after the paths are set, since it reads the files they name.
  ReadClockShift();
}

bool CChangerSystem::WholeTreeWatched() {
  if (m_strTreeWatch == "whole") return true;
  if (m_strTreeWatch == "own") return false;
  return win::CWin32System::WholeTreeWatched();
}

void CChangerSystem::ReadClockShift() {
  // The decimal number a shift file holds; false when it cannot be read (the shift stays).
  const auto readNumber = [this](const std::string& path, long long* value) {
    if (path.empty()) return false;
    const CUniqueFile file = OpenFile(path, "rb");
    if (!file) return false;
    char text[32] = {};
    // Leaves a byte for the terminator strtoll needs. A readable file without a number gives 0,
    // which ends the shift.
    const std::size_t read = std::fread(text, 1, sizeof text - 1, file.Get());
    text[read] = '\0';
    *value = std::strtoll(text, nullptr, 10);
    return true;
  };
  long long value = 0;
  if (readNumber(m_strShiftFile, &value)) m_nShiftMs = value * 1000;
  constexpr long long kDayMinutes = 24 * 60;
  // Clamped before the multiplication: 2000 minutes become 1440, that is 86400 seconds.
  if (readNumber(m_strZoneShiftFile, &value)) m_nZoneShiftSeconds = std::clamp(value, -kDayMinutes, kDayMinutes) * 60;
}

MachineState CChangerSystem::Machine(PauseOptions asked) {
  MachineState machine;
  if (!asked.onBattery && !asked.fullScreen) return machine;
  if (!m_strPowerStateFile.empty()) {
    if (const CUniqueFile file = OpenFile(m_strPowerStateFile, "rb")) {
      char text[64] = {};
      const std::size_t read = std::fread(text, 1, sizeof text - 1, file.Get());
      const std::string words(text, read);
      machine.onBattery = words.find("battery") != std::string::npos;
      machine.fullScreen = words.find("fullscreen") != std::string::npos;
      return machine;
    }
  }
  if (asked.onBattery) {
    SYSTEM_POWER_STATUS power = {};
    constexpr BYTE kNoSystemBattery = 128;
    // An unknown line status (255) counts as mains, as does a failed call.
    machine.onBattery = ::GetSystemPowerStatus(&power) && power.ACLineStatus == 0 &&
                        (power.BatteryFlag & kNoSystemBattery) == 0;
  }
  if (asked.fullScreen) {
    QUERY_USER_NOTIFICATION_STATE state = QUNS_ACCEPTS_NOTIFICATIONS;
    machine.fullScreen = SUCCEEDED(::SHQueryUserNotificationState(&state)) &&
                         (state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN || state == QUNS_PRESENTATION_MODE);
  }
  return machine;
}

LocalTimeFields CChangerSystem::LocalTime(std::int64_t t) { return win::LocalFieldsOf(t, m_nZoneShiftSeconds); }

}  // namespace zel
