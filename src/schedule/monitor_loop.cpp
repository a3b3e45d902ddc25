#include "schedule/monitor_loop.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <utility>

namespace zel {

std::vector<std::size_t> LoopOrder(const std::vector<MonitorRect>& monitors) {
  std::vector<std::size_t> order(monitors.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (monitors[a].left != monitors[b].left) return monitors[a].left < monitors[b].left;
    return monitors[a].top < monitors[b].top;
  });
  return order;
}

namespace {

// Hands the selection core one chosen number, so that its random pick lands on a given entry.
class CChosenNumber : public IRandomSource {
 public:
  explicit CChosenNumber(std::int32_t number) : m_nNumber(number) {}
  std::int32_t Next() override { return m_nNumber; }

 private:
  std::int32_t m_nNumber;
};

// The entry of a list of count entries that is the `rank`-th (from 0) not among taken (sorted).
std::int64_t NthFree(std::int64_t rank, const std::vector<std::int64_t>& taken) {
  std::int64_t candidate = rank;
  for (const std::int64_t t : taken) {
    if (t > candidate) break;
    ++candidate;
  }
  return candidate;
}

// Random numbers for the coming picks, which are only listed as random: any number does.
class CNoRandom : public IRandomSource {
 public:
  std::int32_t Next() override { return 0; }
};

}  // namespace

std::vector<Selection> CMonitorLoop::Select(const CZelData& settings, const Moment& moment,
                                            const std::vector<std::string>& currentWallpapers, LoopState& loop,
                                            IRandomSource& random, std::size_t monitors) {
  const auto current = [&](std::size_t i) { return i < currentWallpapers.size() ? currentWallpapers[i] : std::string(); };
  std::vector<Selection> selections;
  if (monitors == 0) return selections;
  LoopHeader header;
  const bool looping = ChangerMode(settings.m_nMode) == kLoop && monitors > 1;
  if (!looping || !m_source.LoopListHeader(&header) || header.count < 1) {
    // One decision for every monitor: no loop, or no loop list to share out (the base wallpaper).
    const Selection one = m_core.Select(settings, moment, current(0), loop, random);
    selections.assign(monitors, one);
    return selections;
  }

  // The places of the expanded list (every folder entry replaced by its pictures).
  CExpandedLoop expanded;
  m_core.ExpandLoop(&header, &expanded);
  const std::int64_t count = static_cast<std::int64_t>(expanded.Size());
  if (count < 1) {
    const Selection one = m_core.Select(settings, moment, current(0), loop, random);
    selections.assign(monitors, one);
    return selections;
  }
  const std::int64_t steps = static_cast<std::int64_t>(monitors);
  const bool firstPick = loop.lastLoopChange < 0;
  const bool due = LoopPickDue(loop, moment.time, header.interval);
  // The entry of a monitor other than monitor 1, decided by the core as its first pick of a
  // process: from the position before it (and, drawn at random, the number that lands on it).
  const auto entrySelection = [&](std::size_t i, std::int64_t entry) {
    LoopState one;
    one.loopPosition = static_cast<std::int32_t>(entry - 1);
    CChosenNumber chosen(static_cast<std::int32_t>(entry < 0 ? 0 : entry));
    return m_core.Select(settings, moment, current(i), one, chosen);
  };
  if (!due) {
    // Every monitor keeps what it shows. One that shows nothing yet (added since the step) takes
    // the entry the step would have given it, drawn at random apart from monitor 1's.
    for (std::size_t i = 0; i < monitors; ++i) {
      const std::int64_t first = loop.loopPosition;
      if (i > 0 && current(i).empty() && first >= 0 && first < count) {
        std::int64_t entry = (first + static_cast<std::int64_t>(i)) % count;
        if (header.random != 0) {
          const std::int64_t drawn = random.Next();
          entry = count > 1 ? NthFree((drawn < 0 ? 0 : drawn) % (count - 1), {first}) : first;
        }
        selections.push_back(entrySelection(i, entry));
        continue;
      }
      Selection kept = m_core.Select(settings, moment, current(i), loop, random);
      if (i > 0) {
        const bool known = header.random == 0 && loop.loopPosition >= 0;
        kept.loopIndex = known ? static_cast<std::int32_t>((loop.loopPosition + static_cast<std::int64_t>(i)) % count) : -1;
      }
      selections.push_back(kept);
    }
    return selections;
  }

  // Monitor 1: the core's own pick, the sequential order moved on by the monitors of the step
  // before (a process's first pick continues from the handed-over position as with one monitor).
  if (header.random == 0 && !firstPick && !loop.picked.empty()) {
    // The list changed since the step before: monitor 1's picture of then is looked for where it
    // now stands; where it is gone, the step begins with the picture now standing where it stood.
    const std::size_t hint = loop.loopPosition >= 0 ? static_cast<std::size_t>(loop.loopPosition) : 0;
    const std::size_t found = expanded.Find(loop.picked, hint);
    if (found < expanded.Size()) {
      loop.loopPosition = static_cast<std::int32_t>(found);
    } else {
      loop.loopPosition = static_cast<std::int32_t>(static_cast<std::int64_t>(loop.loopPosition) - steps);
    }
  }
  if (header.random == 0 && !firstPick) {
    if (loop.loopPosition >= 0) {
      loop.loopPosition = static_cast<std::int32_t>((static_cast<std::int64_t>(loop.loopPosition) + steps - 1) % count);
    } else {
      // A position from a damaged hand-over: it counts up to the list as with one monitor.
      loop.loopPosition = static_cast<std::int32_t>(static_cast<std::int64_t>(loop.loopPosition) + steps - 1);
    }
  }
  if (header.random == 0) {
    // The core goes on from the place set here, not from where its last picture stands.
    loop.picked = loop.loopPosition >= 0 && loop.loopPosition < count
                      ? expanded.At(static_cast<std::size_t>(loop.loopPosition)).picture
                      : std::string();
  }
  selections.push_back(m_core.Select(settings, moment, current(0), loop, random));
  const std::int64_t first = loop.loopPosition;

  // The others: the entries after monitor 1's, or drawn without one repeating within the step
  // while the list has entries left (then a new round of draws begins).
  std::vector<std::int64_t> taken;
  if (first >= 0) taken.push_back(first);
  for (std::size_t i = 1; i < monitors; ++i) {
    std::int64_t entry = -1;
    if (first >= 0) {
      if (header.random == 0) {
        entry = (first + static_cast<std::int64_t>(i)) % count;
      } else {
        if (static_cast<std::int64_t>(taken.size()) >= count) taken.clear();
        const std::int64_t free = count - static_cast<std::int64_t>(taken.size());
        const std::int64_t drawn = random.Next();
        entry = NthFree((drawn < 0 ? 0 : drawn) % free, taken);
        taken.insert(std::upper_bound(taken.begin(), taken.end(), entry), entry);
      }
    }
    Selection s = entrySelection(i, entry);
    if (entry < 0) {
      // Monitor 1's entry was none (a damaged position): so is every other monitor's.
      s = selections.front();
    }
    selections.push_back(s);
  }
  return selections;
}

std::vector<MonitorChange> CMonitorLoop::ComingChanges(const CZelData& settings, const Moment& from, ILocalClock& clock,
                                                       LoopState loop, std::size_t monitors) {
  std::vector<MonitorChange> changes;
  if (monitors == 0) return changes;
  LoopHeader header;
  if (ChangerMode(settings.m_nMode) != kLoop || monitors == 1 || !m_source.LoopListHeader(&header) || header.count < 1) {
    for (const ScheduledChange& change : m_core.ComingChanges(settings, from, clock, loop)) {
      changes.push_back({change.at, std::vector<Selection>(monitors, change.selection)});
    }
    return changes;
  }

  // As the core lists the loop's picks, for every monitor at once.
  const std::int64_t end = from.time + 24 * 60 * 60;
  const std::int64_t step = header.interval > 0 ? header.interval : 1;
  CNoRandom random;
  // Each picture is looked for on disk once: whether it is missing, and then what stands in.
  std::map<std::string, std::pair<bool, std::string>> onDisk;
  const auto settle = [&](Selection* selection) {
    if (BaseStandsIn(selection->outcome) || selection->outcome == SelectionOutcome::kRandomPick ||
        selection->scheduled.empty()) {
      return;
    }
    auto known = onDisk.find(selection->scheduled);
    if (known == onDisk.end()) {
      Selection probe = *selection;
      m_core.CheckOnDisk(settings, &probe);
      const bool missing = probe.outcome == SelectionOutcome::kPictureMissing;
      known = onDisk.emplace(selection->scheduled, std::make_pair(missing, probe.picture)).first;
    }
    if (known->second.first) {
      selection->outcome = SelectionOutcome::kPictureMissing;
      selection->picture = known->second.second;
    }
  };
  std::vector<std::string> shown;
  // What shows at the start, each picture checked on disk as every later pick's is, so that a
  // missing entry is no change by itself.
  for (Selection s : Select(settings, from, {}, loop, random, monitors)) {
    settle(&s);
    shown.push_back(s.picture);
  }
  std::size_t picks = 0;
  for (std::int64_t t = from.time + step; t <= end && picks < kMaxComingChanges; t += step, ++picks) {
    Moment at;
    at.time = t;
    at.local = clock.Fields(at.time);
    std::vector<Selection> next = Select(settings, at, shown, loop, random, monitors);
    bool changed = false;
    for (std::size_t i = 0; i < next.size(); ++i) {
      settle(&next[i]);
      changed = changed || next[i].outcome == SelectionOutcome::kRandomPick || next[i].picture != shown[i];
    }
    if (!changed) continue;
    for (std::size_t i = 0; i < next.size(); ++i) shown[i] = next[i].picture;
    changes.push_back({at, std::move(next)});
  }
  return changes;
}

}  // namespace zel
