// The changer's schedule source: every lookup opens the per-user schedule file (else the common
// one) afresh and reads it as far as it needs, so an edited file counts at the next tick.
#pragma once

#include <memory>

#include "schedule/schedule_source.h"
#include "shared/text_stream.h"

namespace zel {

class ISystem;

class CFileScheduleSource : public IScheduleSource {
 public:
  explicit CFileScheduleSource(ISystem& system) : m_system(system) {}

  SlotAnswer SlotLine(ChangeMode mode, int line) override;
  SlotAnswer MonthDayLine(int month, int day) override;
  // Opens the loop file and keeps it open after its header, so that LoopEntry reads on from there.
  bool LoopListHeader(LoopHeader* header) override;
  bool LoopEntry(std::int64_t index, std::string* entry) override;
  // Reads on from the header once, every complete line up to count.
  void LoopEntries(std::int64_t count, std::vector<std::string>* entries) override;
  CombinationFlags Flags() override;
  // Closes the loop file kept open after its header, so no file stays open between two lookups.
  void Close() { m_loop.reset(); }
  bool LoadSun(zel::SunSchedule* schedule) override;

 private:
  ISystem& m_system;
  std::unique_ptr<CFileReader> m_loop;  // the loop file, positioned after its header
};

}  // namespace zel
