// A folder entry of 100,000 pictures in 1,000 folders (ROOT, made by tools/bench-folders.sh), under
// Wine: the listing (ListPictureFolder through CWin32System::ListFolder) against a bare walk of the
// same tree with FindFirstFileExW (FindExInfoBasic, FIND_FIRST_EX_LARGE_FETCH, nothing kept), as a
// ratio measured in the same run (goal: at most 1.5x); the listing's memory per picture beyond its
// path (goal: at most 64 bytes); and from that listing, kept as the changer keeps it, the time of a
// loop pick in turn, at random and after the list changed (the picture shown looked for), and of
// the next-change time after it (goal: at most 1 ms each). Prints figures, checks nothing.
#include "win/windows_api.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "schedule/next_change_time.h"
#include "schedule/picture_folder.h"
#include "schedule/random_source.h"
#include "schedule/selection_core.h"
#include "win/code_page_path.h"
#include "win/win32_system.h"

namespace zel {
namespace {

double NowMs() {
  LARGE_INTEGER counter, frequency;
  ::QueryPerformanceCounter(&counter);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The bare walk: every entry of every folder seen, the subfolders gone into, nothing kept.
std::size_t BareWalk(const std::wstring& folder) {
  std::size_t files = 0;
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return 0;
  std::vector<std::wstring> subfolders;
  do {
    if (data.cFileName[0] == L'.') continue;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      subfolders.push_back(folder + data.cFileName + L"\\");
    } else {
      ++files;
    }
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  for (const std::wstring& sub : subfolders) files += BareWalk(sub);
  return files;
}

// The loop list of one line, the folder entry.
class COneFolderLoop : public IScheduleSource {
 public:
  explicit COneFolderLoop(std::string folder) : m_strFolder(std::move(folder)) {}
  SlotAnswer SlotLine(ChangeMode, int) override { return SlotAnswer(); }
  SlotAnswer MonthDayLine(int, int) override { return SlotAnswer(); }
  bool LoopListHeader(LoopHeader* header) override {
    header->random = m_nRandom;
    header->interval = 60;
    header->count = 1;
    return true;
  }
  bool LoopEntry(std::int64_t index, std::string* entry) override {
    if (index != 0) return false;
    *entry = m_strFolder;
    return true;
  }
  CombinationFlags Flags() override { return CombinationFlags{}; }
  std::int32_t m_nRandom = 0;

 private:
  std::string m_strFolder;
};

// The listing kept, as the changer keeps it between picks.
class CKeptListing : public IFolderPictures {
 public:
  explicit CKeptListing(std::shared_ptr<const PictureFolder> listing) : m_listing(std::move(listing)) {}
  std::shared_ptr<const PictureFolder> Pictures(const std::string&) override { return m_listing; }

 private:
  std::shared_ptr<const PictureFolder> m_listing;
};

}  // namespace
}  // namespace zel

int main(int argc, char** argv) {
  using namespace zel;
  if (argc < 2) {
    std::printf("usage: folder_listing ROOT\n");
    return 2;
  }
  std::string root = argv[1];
  if (root.back() != '\\') root += '\\';
  const std::wstring wideRoot = win::FromCodePage(root);
  win::CWin32System system;
  CPicturePatterns patterns;
  patterns.AddDeclared("*.jpg;*.jpeg;*.png");

  // Both once untimed (the file system's caches warm), then alternating, the best of five each.
  std::size_t bareFiles = BareWalk(wideRoot);
  std::shared_ptr<const PictureFolder> listing =
      std::make_shared<const PictureFolder>(ListPictureFolder(system, root, patterns));
  double bestBare = 1e30, bestListing = 1e30;
  for (int round = 0; round < 5; ++round) {
    double start = NowMs();
    bareFiles = BareWalk(wideRoot);
    bestBare = std::min(bestBare, NowMs() - start);
    start = NowMs();
    listing = std::make_shared<const PictureFolder>(ListPictureFolder(system, root, patterns));
    bestListing = std::min(bestListing, NowMs() - start);
  }
  const std::size_t pictures = listing->pictures.Size();
  std::size_t pathBytes = 0;
  for (std::size_t i = 0; i < pictures; ++i) pathBytes += listing->pictures.At(i).size();
  const double perPicture =
      pictures > 0 ? (static_cast<double>(listing->pictures.MemoryBytes()) - static_cast<double>(pathBytes)) /
                         static_cast<double>(pictures)
                   : 0.0;
  std::printf("folder listing: %zu files walked, %zu pictures listed\n", bareFiles, pictures);
  std::printf("  bare FindFirstFileExW walk  %8.1f ms\n", bestBare);
  std::printf("  listing                     %8.1f ms   ratio %.2fx (goal <= 1.5x)\n", bestListing,
              bestListing / bestBare);
  std::printf("  memory beyond the paths     %8.1f bytes a picture (goal <= 64)\n", perPicture);

  // Picks from the kept listing: in turn, at random, and after the list changed (the picture
  // shown is looked for through the whole list), each with the next-change time after it.
  COneFolderLoop source(root);
  CSelectionCore core(system, source);
  CKeptListing kept(listing);
  core.SetFolderPictures(&kept);
  CZelData settings(system);
  settings.m_nMode = kLoop;
  CSeededRandom random(7);
  LoopHeader header;
  source.LoopListHeader(&header);
  const CNextChangeTime next(kLoop, CombinationFlags{}, &header);
  const auto timePicks = [&](const char* what, bool randomOrder, bool changed) {
    source.m_nRandom = randomOrder ? 1 : 0;
    LoopState loop;
    Moment moment;
    moment.time = 1700000000;
    double worst = 0, total = 0;
    const int picks = 200;
    for (int k = 0; k < picks; ++k) {
      moment.time += 60;
      if (changed) loop.picked = root + "gone.bmp";  // the picture shown is no longer listed
      const double start = NowMs();
      const Selection selection = core.Select(settings, moment, std::string(), loop, random);
      const NextChange after = next.After(moment, moment, loop);
      const double took = NowMs() - start;
      (void)selection;
      (void)after;
      worst = std::max(worst, took);
      total += took;
    }
    std::printf("  %-26s %8.3f ms on average, %.3f ms at most (goal <= 1 ms)\n", what, total / picks, worst);
  };
  timePicks("pick in turn + next change", false, false);
  timePicks("pick at random + next chg", true, false);
  timePicks("pick after a change", false, true);
  return 0;
}
