// The one decision which picture the desktop shows at a moment, shared by the changer's tick and
// the editor's preview: the change mode picks a schedule, the moment's local date and time (or,
// for the loop list, the update interval) pick a line, and the base wallpaper stands in whenever
// the schedule has nothing. The schedules come from an IScheduleSource and the moment is given, so
// the editor asks exactly what the changer will do, about any moment, before anything is saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "schedule/expanded_loop.h"
#include "schedule/loop_position.h"
#include "schedule/picture_folder.h"
#include "schedule/sun_calendar.h"
#include "schedule/schedule_source.h"
#include "shared/settings.h"
#include "shared/system.h"

namespace zel {

class IRandomSource;

// The moment to decide for: seconds since 1970 (the loop's interval counts in them; 64 bits, so
// past 2038 too) and the local calendar fields of those seconds (the timed schedules look at them).
struct Moment {
  std::int64_t time = 0;
  LocalTimeFields local;
};

// Local calendar fields of any moment, for stepping through the coming day.
class ILocalClock {
 public:
  virtual ~ILocalClock() = default;
  virtual LocalTimeFields Fields(std::int64_t time) = 0;
};

// The system's local time (its current time zone, ISystem::LocalTime).
class CSystemLocalClock : public ILocalClock {
 public:
  explicit CSystemLocalClock(ISystem& system) : m_system(system) {}
  LocalTimeFields Fields(std::int64_t time) override { return m_system.LocalTime(time); }

 private:
  ISystem& m_system;
};

enum class SelectionOutcome {
  kScheduled,       // the schedule names the picture
  kKeptCurrent,     // loop list between two picks: the wallpaper shown stays
  kRandomPick,      // loop list in random order: which entry comes up is not known beforehand
  kNoScheduleFile,  // base wallpaper: the mode (every set condition, for the combination) has no schedule
  kEmptySlot,       // base wallpaper: the schedule has nothing for the moment
  kNoConditionSet,  // base wallpaper: the combination has every condition cleared
  kPictureMissing,  // base wallpaper: the scheduled picture is not on disk (asked for with CheckOnDisk)
  kNoLocation,      // base wallpaper: the sun schedule has no readable place
};

// What the selection decided.
struct Selection {
  ChangeMode mode = kDaily;       // the mode the changer works in for the stored value
  ChangeMode condition = kDaily;  // combination: the schedule whose picture won (kScheduled, kPictureMissing)
  SelectionOutcome outcome = SelectionOutcome::kEmptySlot;
  std::string scheduled;  // the picture the schedule names, as a full path; empty when none
  std::string picture;    // what the changer installs, as a full path: scheduled, else the base wallpaper
  std::int32_t loopIndex = -1;  // loop list: the place of the expanded list picked (-1 none)
  // A folder entry's picture: the folder entry (full path with final backslash; empty for a
  // picture entry), the picture's place in its order and the folder's number of pictures. A
  // folder with no picture gives the base wallpaper with kPictureMissing and folderCount 0.
  std::string folder;
  std::int64_t folderIndex = -1;
  std::int64_t folderCount = 0;
  // A timed row's folder: the number of its period (the picture's turn in the folder); 0 otherwise.
  std::int64_t folderPeriod = 0;
  // Sun: the phase at the moment (-1 none known) and the entry's part of its stretch.
  std::int32_t sunPhase = -1;
  std::int32_t sunPart = 0;
  std::int32_t sunParts = 0;
  std::int64_t sunNextChange = 0;  // the first moment a different part or phase stands
};

// The next picture the user asked for (ZEL_NEXT) within the period that stood then, kept in the
// changer's memory only: `steps` requests in the sun's part given by its phase and part, up to the
// part's end (`until`), or in a timed row's folder (`timedMode`, `folder`) for the period of that
// number. Once that part or period has ended the schedule's own picture stands again. The
// editor's preview never follows one, so it shows the schedule.
struct NextPictureRequest {
  std::int32_t steps = 0;
  std::int32_t sunPhase = -1;
  std::int32_t sunPart = -1;
  std::int64_t until = 0;
  std::int32_t timedMode = -1;  // the timed schedule whose folder row stood (-1: a sun request)
  std::string folder;
  std::int64_t period = 0;
};

// True when the base wallpaper stands in for the schedule.
bool BaseStandsIn(SelectionOutcome outcome);

// One coming change of the wanted picture.
struct ScheduledChange {
  Moment at;
  Selection selection;
};

// The most changes ComingChanges lists: one for every minute of a day.
constexpr std::size_t kMaxComingChanges = 1440;

class CSelectionCore {
 public:
  // system makes the full paths (GetFullPath) and, for CheckOnDisk, looks into folders. Folder
  // entries are listed afresh at each look, BMP only, unless SetFolderPictures gives a source.
  CSelectionCore(ISystem& system, IScheduleSource& source);
  ~CSelectionCore();

  // Where folder entries' pictures come from (the changer's cache of listings, the editor's
  // lister with the plug-ins' patterns); null goes back to the own BMP-only lister. Not owned.
  void SetFolderPictures(IFolderPictures* folders);
  IFolderPictures& FolderPictures();

  // The loop list expanded (every folder entry replaced by its pictures); false when there is no
  // loop list. header receives the list's header.
  bool ExpandLoop(LoopHeader* header, CExpandedLoop* expanded);

  // A scheduled entry (as stored) made the picture to show: a picture entry stays itself; a
  // folder entry gives the picture at `number` modulo its count (and fills the folder fields of
  // selection), or, with no picture, an empty string and kPictureMissing.
  void ResolveFolder(std::int64_t number, Selection* selection);

  // The changer's decision at a moment. The loop list writes loop (when a pick is due) and takes
  // random numbers from random; currentWallpaper stands between two loop picks.
  Selection Select(const CZelData& settings, const Moment& moment, const std::string& currentWallpaper,
                   LoopState& loop, IRandomSource& random);

  // Turns a scheduled picture that is not on disk into the base wallpaper, as the installation
  // does: a picture counts as on disk when its folder lists a file its name matches.
  void CheckOnDisk(const CZelData& settings, Selection* selection);

  // The moments after `from`, within 24 hours, at which the wanted picture changes, each with
  // what then shows, at most kMaxComingChanges. The timed schedules are looked at on every minute
  // boundary; the loop list at every pick (at most kMaxComingChanges picks), starting from `loop`
  // (a changer starting at `from`); entries in random order are listed as kRandomPick. Pictures
  // are checked on disk.
  std::vector<ScheduledChange> ComingChanges(const CZelData& settings, const Moment& from, ILocalClock& clock,
                                             LoopState loop);

  // The per-mode lookups at a moment, before the base wallpaper stands in.
  Selection LookupTimed(ChangeMode mode, const LocalTimeFields& local);
  Selection LookupCombination(const LocalTimeFields& local);
  Selection PickFromLoop(const Moment& moment, const std::string& currentWallpaper, LoopState& loop,
                         IRandomSource& random);
  Selection LookupSun(const Moment& moment);

  // The solar days of a place, kept between calls while the place stays.
  CSunCalendar& SunCalendarFor(const SunPlace& place);

  // The lookups from now on follow request (null: none): the sun's part it names shows the entry
  // that many steps after its own among the phase's entries, round, while the part stands.
  void FollowNextRequest(const NextPictureRequest* request) { m_pNext = request; }

  // One more request for the next picture at `now`, the selection standing then (Select's):
  // true when it changes what shows for the rest of the period, with request updated. The sun's
  // part of a phase with more than one entry steps on (a request of an earlier part is replaced).
  // The loop list does not come here: its next pick is LoopState::pickNow. Every other selection
  // (a timed schedule's single picture, the base wallpaper) has no next picture: false. A timed
  // row (or the combination's) that names a folder of two pictures or more steps on to the
  // folder's next picture for the rest of its period.
  static bool StepWithinPeriod(const Selection& now, std::int64_t time, NextPictureRequest* request);

 private:
  bool OnDisk(const std::string& path);
  // A timed row's folder entry resolved for the row's period, the period's first choice kept.
  void ResolveTimedFolder(ChangeMode mode, const LocalTimeFields& local, Selection* selection);
  // The period's first choice of a timed row's folder kept while it is in the folder.
  void KeepTimedChoice(ChangeMode mode, std::int64_t period, Selection* selection);
  std::vector<ScheduledChange> ComingSunChanges(const CZelData& settings, const Moment& from, ILocalClock& clock);

  ISystem& m_system;
  IScheduleSource& m_source;
  std::unique_ptr<CSunCalendar> m_sunCalendar;
  const NextPictureRequest* m_pNext = nullptr;
  std::unique_ptr<IFolderPictures> m_ownFolders;
  IFolderPictures* m_pFolders = nullptr;
  // The picture each timed mode's folder row chose for its period, kept while the period lasts
  // and the picture is still in the folder.
  struct TimedChoice {
    std::string folder;
    std::int64_t period = 0;
    std::string picture;
  };
  TimedChoice m_timedChoices[kSun + 1];
};

}  // namespace zel
