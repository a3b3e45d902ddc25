// The loop list with a different picture on each monitor: at each loop step monitor 1 takes the
// entry the loop would show now, monitor 2 the next one and so on, and the loop then moves on by
// as many entries as there are monitors, so every picture comes in turn. In random order each
// monitor draws an entry, none twice within a step while the list has enough of them. The loop
// position keeps its meaning, counted for monitor 1's entry, so a changer of before that takes
// over continues from it. Monitors are counted left to right, then top to bottom. Window-free;
// every entry is decided by the one selection core, so the base wallpaper stands in for a
// monitor exactly where it would for one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "schedule/loop_position.h"
#include "schedule/random_source.h"
#include "schedule/schedule_source.h"
#include "schedule/selection_core.h"
#include "shared/monitor_rect.h"
#include "shared/settings.h"

namespace zel {

// The monitors' indices in the loop's order: by their left edge, and among equal left edges by
// their top edge (the given order where both are equal).
std::vector<std::size_t> LoopOrder(const std::vector<MonitorRect>& monitors);

// One coming change of what the monitors show: every monitor's selection, monitor 1's first.
struct MonitorChange {
  Moment at;
  std::vector<Selection> selections;
};

class CMonitorLoop {
 public:
  // core decides every entry; source is the schedules core reads (for the loop list's header).
  CMonitorLoop(CSelectionCore& core, IScheduleSource& source) : m_core(core), m_source(source) {}

  // What each of `monitors` monitors (in the loop's order) shows at the moment: one selection
  // per monitor, the first being monitor 1's. Outside the loop mode, or for one monitor, every
  // monitor gets core's one decision. Between two loop picks each monitor keeps its current
  // wallpaper (currentWallpapers[i]), except a monitor other than monitor 1 that shows nothing
  // yet (an empty one, or none where the vector is shorter: a monitor added since the pick),
  // which takes the entry the pick would have given it (at random, one other than monitor 1's).
  // The loop state is written as core writes it, its position being monitor 1's entry.
  std::vector<Selection> Select(const CZelData& settings, const Moment& moment,
                                const std::vector<std::string>& currentWallpapers, LoopState& loop,
                                IRandomSource& random, std::size_t monitors);

  // CSelectionCore::ComingChanges for `monitors` monitors: outside the loop mode, or for one
  // monitor, each of the core's changes with its selection on every monitor; in the loop, every
  // pick at which some monitor's picture changes (in random order every pick), each monitor's
  // picture checked on disk, at most kMaxComingChanges, starting from `loop`.
  std::vector<MonitorChange> ComingChanges(const CZelData& settings, const Moment& from, ILocalClock& clock, LoopState loop,
                                           std::size_t monitors);

 private:
  CSelectionCore& m_core;
  IScheduleSource& m_source;
};

}  // namespace zel
