#include "changer/changer_system.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zel {

std::int64_t CChangerSystem::NowMs() const {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  constexpr unsigned long long kTicksTo1970 = 116444736000000000ULL;  // 100 ns steps from 1601 to 1970
  return static_cast<std::int64_t>(ticks - kTicksTo1970) / 10000 + m_nShiftMs;
}

std::int64_t CChangerSystem::Now() {
  const std::int64_t ms = NowMs();
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

CChangerSystem::CChangerSystem() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableA("ZEL_TEST_CLOCK_SHIFT", path, sizeof path);
  if (length > 0 && length < sizeof path) m_strShiftFile = path;
  ReadClockShift();
}

void CChangerSystem::ReadClockShift() {
  if (m_strShiftFile.empty()) return;
  const CUniqueFile file = OpenFile(m_strShiftFile, "rb");
  if (!file) return;
  char text[32] = {};
  const std::size_t read = std::fread(text, 1, sizeof text - 1, file.Get());
  text[read] = '\0';
  m_nShiftMs = std::strtoll(text, nullptr, 10) * 1000;
}

}  // namespace zel
