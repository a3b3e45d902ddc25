#include "schedule/selection_core.h"

#include <map>

#include "shared/picture_path.h"
#include "schedule/folder_entry.h"
#include "schedule/period_number.h"
#include "schedule/selection.h"
#include "shared/full_path.h"
#include "shared/mbcs.h"

namespace zel {

namespace {

// The slot line a timed mode looks at for the local time; 0 for the month-day schedule, which is
// keyed instead.
int SlotLineOf(ChangeMode mode, const LocalTimeFields& local) {
  switch (mode) {
    case kDayByDay: return local.day;
    case kDayOfTheWeek: return local.weekday + 1;  // Sunday first
    case kEveryMon: return local.month;
    case kEveryHour: return local.hour + 1;
    case kEveryMin: return local.minute + 1;
    default: return 0;
  }
}

SelectionOutcome OutcomeOf(SlotOutcome outcome) {
  switch (outcome) {
    case SlotOutcome::kPicture: return SelectionOutcome::kScheduled;
    case SlotOutcome::kEmptySlot: return SelectionOutcome::kEmptySlot;
    case SlotOutcome::kNoScheduleFile: break;
  }
  return SelectionOutcome::kNoScheduleFile;
}


// A picture that the installation would look for on disk.
bool NeedsDiskCheck(const Selection& selection) {
  return !BaseStandsIn(selection.outcome) && selection.outcome != SelectionOutcome::kRandomPick &&
         !selection.scheduled.empty();
}

// Random numbers for the coming loop picks, which are only listed as random: any number does.
class CNoRandom : public IRandomSource {
 public:
  std::int32_t Next() override { return 0; }
};

// Keeps each folder's listing for the length of one walk over coming changes, so a walk of many
// picks lists a folder once.
class CKeptFolderPictures : public IFolderPictures {
 public:
  explicit CKeptFolderPictures(IFolderPictures& inner) : m_inner(inner) {}
  std::shared_ptr<const PictureFolder> Pictures(const std::string& folder) override {
    auto found = m_kept.find(folder);
    if (found == m_kept.end()) found = m_kept.emplace(folder, m_inner.Pictures(folder)).first;
    return found->second;
  }

 private:
  IFolderPictures& m_inner;
  std::map<std::string, std::shared_ptr<const PictureFolder>> m_kept;
};

// Sets the core's folder source for a scope and puts the one before back at its end.
class CFolderPicturesScope {
 public:
  CFolderPicturesScope(CSelectionCore& core, IFolderPictures& folders) : m_core(core), m_pBefore(&core.FolderPictures()) {
    m_core.SetFolderPictures(&folders);
  }
  ~CFolderPicturesScope() { m_core.SetFolderPictures(m_pBefore); }

 private:
  CSelectionCore& m_core;
  IFolderPictures* m_pBefore;
};

}  // namespace

CSelectionCore::CSelectionCore(ISystem& system, IScheduleSource& source)
    : m_system(system),
      m_source(source),
      m_ownFolders(std::make_unique<CListedFolderPictures>(system, CPicturePatterns())),
      m_pFolders(m_ownFolders.get()) {}

CSelectionCore::~CSelectionCore() = default;

void CSelectionCore::SetFolderPictures(IFolderPictures* folders) {
  m_pFolders = folders != nullptr ? folders : m_ownFolders.get();
}

IFolderPictures& CSelectionCore::FolderPictures() { return *m_pFolders; }

bool CSelectionCore::ExpandLoop(LoopHeader* header, CExpandedLoop* expanded) {
  if (!m_source.LoopListHeader(header)) return false;
  std::vector<std::string> lines;
  if (header->count >= 1) m_source.LoopEntries(header->count, &lines);
  expanded->Build(m_system, *m_pFolders, lines, header->count >= 1 ? static_cast<std::size_t>(header->count) : 0);
  return true;
}

void CSelectionCore::ResolveFolder(std::int64_t number, Selection* selection) {
  if (!IsFolderEntry(m_system, selection->scheduled)) return;
  selection->folder = WithTrailingBackslash(GetFullPath(m_system, selection->scheduled));
  const std::shared_ptr<const PictureFolder> listing = m_pFolders->Pictures(selection->folder);
  const std::size_t count = listing->pictures.Size();
  selection->folderCount = static_cast<std::int64_t>(count);
  if (count == 0) {
    // A folder missing, unreadable or without a picture: the base wallpaper for now.
    selection->scheduled.clear();
    selection->folderIndex = -1;
    selection->outcome = SelectionOutcome::kPictureMissing;
    return;
  }
  const std::size_t turn = TurnOf(number, count);
  selection->folderIndex = static_cast<std::int64_t>(turn);
  selection->scheduled = listing->pictures.At(turn);
}

bool BaseStandsIn(SelectionOutcome outcome) {
  return outcome != SelectionOutcome::kScheduled && outcome != SelectionOutcome::kKeptCurrent &&
         outcome != SelectionOutcome::kRandomPick;
}

Selection CSelectionCore::LookupTimed(ChangeMode mode, const LocalTimeFields& local) {
  Selection selection;
  selection.mode = mode;
  selection.condition = mode;
  SlotAnswer answer;
  if (mode == kDaily) {
    answer = m_source.MonthDayLine(local.month, local.day);
  } else {
    const int line = SlotLineOf(mode, local);
    // A line outside the mode's slots is never read.
    if (line < 1 || static_cast<std::size_t>(line) > ScheduleSlotCount(mode)) {
      answer.outcome = SlotOutcome::kEmptySlot;
    } else {
      answer = m_source.SlotLine(mode, line);
    }
  }
  selection.outcome = OutcomeOf(answer.outcome);
  if (selection.outcome == SelectionOutcome::kScheduled) {
    selection.scheduled = answer.picture;
    ResolveTimedFolder(mode, local, &selection);
  }
  return selection;
}

void CSelectionCore::ResolveTimedFolder(ChangeMode mode, const LocalTimeFields& local, Selection* selection) {
  if (!IsFolderEntry(m_system, selection->scheduled)) return;
  const std::int64_t period = PeriodNumber(mode, local);
  ResolveFolder(period, selection);
  selection->folderPeriod = period;
  KeepTimedChoice(mode, period, selection);
  // The next pictures the user asked for in this very period: that many after the period's own.
  if (m_pNext != nullptr && m_pNext->steps > 0 && m_pNext->timedMode == mode && m_pNext->period == period &&
      m_pNext->folder == selection->folder && selection->folderCount > 0) {
    const std::shared_ptr<const PictureFolder> listing = m_pFolders->Pictures(selection->folder);
    const std::size_t count = listing->pictures.Size();
    if (count > 0 && selection->folderIndex >= 0) {
      const std::size_t index =
          (static_cast<std::size_t>(selection->folderIndex) + static_cast<std::size_t>(m_pNext->steps)) % count;
      selection->folderIndex = static_cast<std::int64_t>(index);
      selection->scheduled = listing->pictures.At(index);
    }
  }
}

void CSelectionCore::KeepTimedChoice(ChangeMode mode, std::int64_t period, Selection* selection) {
  if (selection->folder.empty() || mode < 0 || mode > kSun) return;
  // The picture chosen for a period stays for that whole period while it is in the folder, even
  // when pictures come or go meanwhile.
  TimedChoice& choice = m_timedChoices[mode];
  if (selection->folderCount > 0 && choice.folder == selection->folder && choice.period == period &&
      choice.picture != selection->scheduled) {
    const std::shared_ptr<const PictureFolder> listing = m_pFolders->Pictures(selection->folder);
    const std::size_t kept = listing->pictures.Find(choice.picture, static_cast<std::size_t>(selection->folderIndex));
    if (kept < listing->pictures.Size()) {
      selection->scheduled = choice.picture;
      selection->folderIndex = static_cast<std::int64_t>(kept);
      return;
    }
  }
  choice.folder = selection->folder;
  choice.period = period;
  choice.picture = selection->scheduled;
}

Selection CSelectionCore::LookupCombination(const LocalTimeFields& local) {
  // Precedence: the finest condition that has a picture wins.
  static constexpr ChangeMode kOrder[] = {kEveryMin, kEveryHour, kDayOfTheWeek, kEveryMon, kDayByDay, kDaily};
  const CombinationFlags flags = m_source.Flags();
  Selection result;
  result.mode = kCombination;
  result.outcome = SelectionOutcome::kNoConditionSet;
  for (ChangeMode condition : kOrder) {
    if (flags[condition] == 0) continue;
    Selection found = LookupTimed(condition, local);
    found.mode = kCombination;
    if (found.outcome == SelectionOutcome::kScheduled) return found;
    // The reason told is the strongest seen: an empty slot over a missing schedule.
    if (result.outcome != SelectionOutcome::kEmptySlot) result.outcome = found.outcome;
  }
  return result;
}

Selection CSelectionCore::PickFromLoop(const Moment& moment, const std::string& currentWallpaper, LoopState& loop,
                                       IRandomSource& random) {
  Selection selection;
  selection.mode = kLoop;
  selection.condition = kLoop;
  LoopHeader header;
  if (!m_source.LoopListHeader(&header)) {
    selection.outcome = SelectionOutcome::kNoScheduleFile;
    return selection;
  }
  selection.outcome = SelectionOutcome::kEmptySlot;
  if (header.count < 1) return selection;

  // Between two picks the wallpaper shown stays; the one rule beside the loop state says when.
  if (!LoopPickDue(loop, moment.time, header.interval)) {
    selection.outcome = SelectionOutcome::kKeptCurrent;
    selection.scheduled = currentWallpaper;
    selection.loopIndex = loop.loopPosition;
    return selection;
  }

  // The list the loop runs over: every folder entry replaced by its pictures.
  CExpandedLoop expanded;
  ExpandLoop(&header, &expanded);
  const std::int64_t count = static_cast<std::int64_t>(expanded.Size());
  if (count < 1) return selection;

  // Where the picture of the last pick stands now: where it stood, unless the list changed.
  std::int64_t shownAt = -1;
  if (!loop.picked.empty()) {
    const std::size_t hint = loop.loopPosition >= 0 ? static_cast<std::size_t>(loop.loopPosition) : 0;
    const std::size_t found = expanded.Find(loop.picked, hint);
    if (found < expanded.Size()) shownAt = static_cast<std::int64_t>(found);
  }

  loop.lastLoopChange = moment.time;
  // The next picture asked for (ZEL_NEXT) is never the one shown, even where the position was
  // handed over and the picture it gave is not known by its path.
  if (loop.pickNow && shownAt < 0 && loop.picked.empty() && loop.loopPosition >= 0 && loop.loopPosition < count) {
    shownAt = loop.loopPosition;
  }
  loop.pickNow = false;
  std::int64_t index = 0;
  if (header.random != 0) {
    // Truncating division: a negative number gives a negative (or zero) index, which finds nothing.
    index = static_cast<std::int64_t>(random.Next()) % count;
    if (count > 1 && index == shownAt) {
      // Never the picture now shown: one of the others, evenly.
      const std::int64_t other = static_cast<std::int64_t>(random.Next());
      index = (shownAt + 1 + (other < 0 ? -other : other) % (count - 1)) % count;
    }
  } else {
    // In 64 bits: a handed-over position from a file can be any 32-bit value.
    std::int64_t from = loop.loopPosition;
    if (!loop.picked.empty()) {
      // The list changed since the last pick: on after the picture shown where it now stands, or,
      // where it is gone, the picture that now stands where it stood.
      if (shownAt >= 0) {
        from = shownAt;
      } else {
        from = static_cast<std::int64_t>(loop.loopPosition) - 1;
      }
    }
    index = (from + 1) % count;
  }
  loop.loopPosition = static_cast<std::int32_t>(index);
  selection.loopIndex = loop.loopPosition;
  loop.picked.clear();
  if (index < 0) return selection;

  const LoopPlace place = expanded.At(static_cast<std::size_t>(index));
  loop.picked = place.picture;
  if (!place.folder.empty()) {
    selection.folder = place.folder;
    const std::size_t first = expanded.FirstPlaceOf(place.line);
    if (place.picture.empty()) {
      selection.outcome = SelectionOutcome::kPictureMissing;
      selection.folderCount = 0;
      return selection;
    }
    selection.folderIndex = index - static_cast<std::int64_t>(first);
    const std::size_t next = expanded.FirstPlaceOf(place.line + 1);
    selection.folderCount = static_cast<std::int64_t>(next - first);
  }
  if (place.picture.empty()) return selection;
  selection.outcome = header.random != 0 ? SelectionOutcome::kRandomPick : SelectionOutcome::kScheduled;
  selection.scheduled = place.picture;
  return selection;
}

CSunCalendar& CSelectionCore::SunCalendarFor(const SunPlace& place) {
  if (!m_sunCalendar || m_sunCalendar->Place().latitude != place.latitude ||
      m_sunCalendar->Place().longitude != place.longitude) {
    m_sunCalendar = std::make_unique<CSunCalendar>(place);
  }
  return *m_sunCalendar;
}

Selection CSelectionCore::LookupSun(const Moment& moment) {
  Selection selection;
  selection.mode = kSun;
  selection.condition = kSun;
  SunSchedule schedule;
  if (!m_source.LoadSun(&schedule)) {
    selection.outcome = SelectionOutcome::kNoScheduleFile;
    return selection;
  }
  if (!schedule.hasLocation) {
    selection.outcome = SelectionOutcome::kNoLocation;
    return selection;
  }
  SunPartCounts counts{};
  for (const SunEntry& entry : schedule.entries) ++counts[static_cast<std::size_t>(entry.phase)];
  const SunPart part = SunCalendarFor(schedule.place).PartAt(moment.time, counts);
  selection.sunPhase = static_cast<std::int32_t>(part.phase);
  selection.sunPart = static_cast<std::int32_t>(part.part);
  selection.sunParts = static_cast<std::int32_t>(part.parts);
  selection.sunNextChange = part.nextChange;
  selection.outcome = SelectionOutcome::kEmptySlot;
  const std::vector<const SunEntry*> entries = SunEntriesOf(schedule, part.phase);
  if (part.part < entries.size()) {
    std::size_t index = part.part;
    // The next picture asked for in this very part: the entries after its own, round.
    const bool asked = m_pNext != nullptr && m_pNext->steps > 0 && m_pNext->sunPhase == selection.sunPhase &&
                       m_pNext->sunPart == selection.sunPart && moment.time < m_pNext->until;
    if (asked && m_pNext->timedMode < 0) {
      index = (part.part + static_cast<std::size_t>(m_pNext->steps)) % entries.size();
    }
    selection.outcome = SelectionOutcome::kScheduled;
    selection.scheduled = entries[index]->picture;
    // A folder shows the picture of the day's turn in each part of a phase.
    ResolveFolder(LocalDayNumber(moment.local), &selection);
    // The folder's next pictures asked for in this very part: that many after the day's own.
    if (asked && m_pNext->timedMode == kSun && m_pNext->folder == selection.folder && selection.folderCount > 0 &&
        selection.folderIndex >= 0) {
      const std::shared_ptr<const PictureFolder> listing = m_pFolders->Pictures(selection.folder);
      const std::size_t count = listing->pictures.Size();
      if (count > 0) {
        const std::size_t stepped =
            (static_cast<std::size_t>(selection.folderIndex) + static_cast<std::size_t>(m_pNext->steps)) % count;
        selection.folderIndex = static_cast<std::int64_t>(stepped);
        selection.scheduled = listing->pictures.At(stepped);
      }
    }
  }
  return selection;
}

bool CSelectionCore::StepWithinPeriod(const Selection& now, std::int64_t time, NextPictureRequest* request) {
  if (now.mode == kSun) {
    if (now.outcome != SelectionOutcome::kScheduled || now.sunPhase < 0) return false;
    // A folder entry of two pictures or more steps on within the folder; any other entry to the
    // phase's next entry, where the phase has another.
    const bool inFolder = !now.folder.empty() && now.folderCount > 1;
    if (!inFolder && now.sunParts < 2) return false;
    const std::int32_t kind = inFolder ? static_cast<std::int32_t>(kSun) : -1;
    const bool samePart = request->steps > 0 && request->sunPhase == now.sunPhase && request->sunPart == now.sunPart &&
                          time < request->until && request->timedMode == kind &&
                          (!inFolder || request->folder == now.folder);
    if (!samePart) {
      *request = NextPictureRequest{};
      request->sunPhase = now.sunPhase;
      request->sunPart = now.sunPart;
      request->until = now.sunNextChange;
      request->timedMode = kind;
      if (inFolder) request->folder = now.folder;
    }
    // Round the folder's pictures or the phase's entries: the count stays small, whatever the
    // number of requests.
    const std::int64_t round = inFolder ? now.folderCount : now.sunParts;
    request->steps = static_cast<std::int32_t>((request->steps + 1) % round);
    return true;
  }
  // A timed row that names a folder: its next picture for the rest of the period.
  if (now.outcome == SelectionOutcome::kScheduled && !now.folder.empty() && now.folderCount > 1 && now.mode != kLoop) {
    const std::int32_t mode = now.mode == kCombination ? now.condition : now.mode;
    const bool samePeriod = request->steps > 0 && request->timedMode == mode && request->folder == now.folder &&
                            request->period == now.folderPeriod;
    if (!samePeriod) {
      *request = NextPictureRequest{};
      request->timedMode = mode;
      request->folder = now.folder;
      request->period = now.folderPeriod;
    }
    request->steps = static_cast<std::int32_t>((request->steps + 1) % now.folderCount);
    return true;
  }
  // A timed schedule's row that names one picture has no next one within its period.
  (void)time;
  return false;
}

Selection CSelectionCore::Select(const CZelData& settings, const Moment& moment, const std::string& currentWallpaper,
                                 LoopState& loop, IRandomSource& random) {
  const ChangeMode mode = ChangerMode(settings.m_nMode);
  Selection selection;
  switch (mode) {
    case kCombination: selection = LookupCombination(moment.local); break;
    case kLoop: selection = PickFromLoop(moment, currentWallpaper, loop, random); break;
    case kSun: selection = LookupSun(moment); break;
    default: selection = LookupTimed(mode, moment.local); break;
  }
  std::string result = selection.scheduled;
  if (result.empty()) {
    // Nothing scheduled: the base wallpaper, also where the loop keeps an empty current wallpaper.
    result = settings.GetBaseWallpaper();
    if (!BaseStandsIn(selection.outcome)) selection.outcome = SelectionOutcome::kEmptySlot;
  }
  if (!selection.scheduled.empty()) selection.scheduled = GetFullPath(m_system, selection.scheduled);
  selection.picture = GetFullPath(m_system, result);
  return selection;
}

bool CSelectionCore::OnDisk(const std::string& path) { return !FindPictureOnDisk(m_system, path).empty(); }

void CSelectionCore::CheckOnDisk(const CZelData& settings, Selection* selection) {
  // A random pick stands for any entry: the one it happened to hit is not looked for.
  if (!NeedsDiskCheck(*selection)) return;
  if (OnDisk(selection->scheduled)) return;
  selection->outcome = SelectionOutcome::kPictureMissing;
  selection->picture = GetFullPath(m_system, settings.GetBaseWallpaper());
}

std::vector<ScheduledChange> CSelectionCore::ComingChanges(const CZelData& settings, const Moment& from,
                                                           ILocalClock& clock, LoopState loop) {
  std::vector<ScheduledChange> changes;
  const std::int64_t end = from.time + 24 * 60 * 60;
  CNoRandom random;
  std::string shown;
  CKeptFolderPictures kept(*m_pFolders);
  CFolderPicturesScope scope(*this, kept);
  // Each picture is looked for on disk once.
  std::map<std::string, bool> onDisk;
  auto settle = [&](Selection* selection) {
    if (!NeedsDiskCheck(*selection)) return;
    auto known = onDisk.find(selection->scheduled);
    if (known == onDisk.end()) known = onDisk.emplace(selection->scheduled, OnDisk(selection->scheduled)).first;
    if (!known->second) {
      selection->outcome = SelectionOutcome::kPictureMissing;
      selection->picture = GetFullPath(m_system, settings.GetBaseWallpaper());
    }
  };

  if (ChangerMode(settings.m_nMode) == kLoop) {
    LoopHeader header;
    if (!m_source.LoopListHeader(&header) || header.count < 1) return changes;
    // Picks come once per interval; an interval under a second picks at every tick.
    const std::int64_t step = header.interval > 0 ? header.interval : 1;
    Selection first = Select(settings, from, std::string(), loop, random);
    shown = first.picture;
    // At most as many picks as changes are listed: a short interval cannot make this run long.
    std::size_t picks = 0;
    for (std::int64_t t = from.time + step; t <= end && picks < kMaxComingChanges; t += step, ++picks) {
      Moment at;
      at.time = t;
      at.local = clock.Fields(at.time);
      Selection next = Select(settings, at, shown, loop, random);
      settle(&next);
      // In random order every pick is listed, since any entry may come up.
      if (next.outcome != SelectionOutcome::kRandomPick && next.picture == shown) continue;
      shown = next.picture;
      changes.push_back({at, next});
    }
    return changes;
  }

  if (ChangerMode(settings.m_nMode) == kSun) return ComingSunChanges(settings, from, clock);

  Selection now = Select(settings, from, std::string(), loop, random);
  settle(&now);
  shown = now.picture;
  // The first minute boundary after the moment, then every minute: the timed schedules change
  // only there (a change of the clock's offset included, as the local fields are read afresh).
  const std::int64_t firstMinute = from.time - from.local.second + 60;
  for (std::int64_t t = firstMinute; t <= end && changes.size() < kMaxComingChanges; t += 60) {
    Moment at;
    at.time = t;
    at.local = clock.Fields(at.time);
    Selection next = Select(settings, at, std::string(), loop, random);
    settle(&next);
    if (next.picture == shown) continue;
    shown = next.picture;
    changes.push_back({at, next});
  }
  return changes;
}

std::vector<ScheduledChange> CSelectionCore::ComingSunChanges(const CZelData& settings, const Moment& from,
                                                               ILocalClock& clock) {
  // The sun's schedule changes only at its phase and part boundaries: each is listed where the
  // picture (or the phase or part shown with it) changes.
  std::vector<ScheduledChange> changes;
  const std::int64_t end = from.time + 24 * 60 * 60;
  LoopState loop;
  CNoRandom random;
  CKeptFolderPictures kept(*m_pFolders);
  CFolderPicturesScope scope(*this, kept);
  Selection shown = Select(settings, from, std::string(), loop, random);
  CheckOnDisk(settings, &shown);
  std::int64_t t = from.time;
  while (changes.size() < kMaxComingChanges && shown.outcome != SelectionOutcome::kNoScheduleFile &&
         shown.outcome != SelectionOutcome::kNoLocation) {
    const std::int64_t next = shown.sunNextChange > t ? shown.sunNextChange : t + 60;
    if (next > end) break;
    t = next;
    Moment at;
    at.time = t;
    at.local = clock.Fields(t);
    Selection selection = Select(settings, at, std::string(), loop, random);
    CheckOnDisk(settings, &selection);
    const bool differs = selection.picture != shown.picture || selection.sunPhase != shown.sunPhase ||
                         selection.sunPart != shown.sunPart;
    shown = selection;
    if (differs) changes.push_back({at, selection});
  }
  return changes;
}

}  // namespace zel
