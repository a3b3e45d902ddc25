// The real ZEL_setup.exe under five locales: Japanese where the user's UI language is Japanese,
// English for every other language, and either one whole on code page 932 and on 1252. The
// texts are read from the editor's windows with the wide messages, as they arrive; the layout of
// every dialog and page is measured in the font the dialog gets under that code page.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "setup/dialog_driver.h"
#include "setup/remote_controls.h"
#include "setup/resource.h"
#include "setup/screenshot_pause.h"
#include "support/bench.h"
#include "support/editor_fixture.h"
#include "win/unique_handle.h"

namespace zel {
namespace {

// A meadow under a sky with a sun, by day or at dusk: the pictures of the week's schedule.
std::string MeadowPicture(bool dusk = false) {
  const int width = 160, height = 90;
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int dx = x - 40, dy = y - 25;
      pixels.push_back(dx * dx + dy * dy < 120 ? (dusk ? 0xF07030 : 0xE8C040)
                                               : y < 55 ? (dusk ? 0x603070 : 0x3060B0) : y < 62 ? 0x205020 : 0x3C8C3C);
    }
  }
  return bench::Bmp24(width, height, pixels);
}

// What the editor shows in one language.
struct LanguageTexts {
  const wchar_t* mainCaption;
  std::vector<std::wstring> positions;
  const wchar_t* positionHelpStart;
  std::vector<std::wstring> tabs;
  const wchar_t* confirmText;
  const wchar_t* confirmCaption;
  std::vector<std::wstring> weekdays;
  const wchar_t* tuesdayPrompt;
  // The template width of the basic-settings group, which gives the dialog's pixels per unit.
  int basicGroupWidth;
};

const LanguageTexts kJapanese = {
    L"Zelmora 動作設定",
    {L"中央", L"並べる", L"画面の大きさにあわせる", L"画面全体に拡大", L"画面に収める"},
    L"壁紙を表示する際の形式を、\n",
    {L"日めくり（月日指定）", L"曜日指定", L"月指定", L"日指定", L"時指定", L"分指定", L"巡回", L"組み合わせ",
     L"日の出・日の入り"},
    L"設定情報を反映します。よろしいですか？",
    L"設定情報更新確認",
    {L"日曜日", L"月曜日", L"火曜日", L"水曜日", L"木曜日", L"金曜日", L"土曜日"},
    L"火曜日の壁紙を決定してください。",
    317,
};

const LanguageTexts kEnglish = {
    L"Zelmora Settings",
    {L"Center", L"Tile", L"Stretch", L"Fill", L"Fit"},
    L"Chooses how the wallpaper is placed on the desktop:\n",
    {L"Day of the year", L"Day of the week", L"Month", L"Day of the month", L"Hour", L"Minute", L"Slideshow",
     L"Combination", L"Sun"},
    L"The settings will be applied. Choose Yes to go on.",
    L"Confirm update",
    {L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"},
    L"Choose the wallpaper for Tuesday.",
    386,
};

struct Locale {
  const char* name;
  const wchar_t* lang;      // LANG
  const wchar_t* messages;  // LC_MESSAGES, or null
  unsigned codePage;
  LANGID uiPrimary;
  const LanguageTexts* shown;
};

const Locale kLocales[] = {
    {"Japanese", L"ja_JP.UTF-8", nullptr, 932, LANG_JAPANESE, &kJapanese},
    {"EnglishMessagesOnJapaneseCodePage", L"ja_JP.UTF-8", L"en_US.UTF-8", 932, LANG_ENGLISH, &kEnglish},
    {"English", L"en_US.UTF-8", nullptr, 1252, LANG_ENGLISH, &kEnglish},
    {"GermanFallsBackToEnglish", L"de_DE.UTF-8", nullptr, 1252, LANG_GERMAN, &kEnglish},
    {"JapaneseMessagesOnWesternCodePage", L"en_US.UTF-8", L"ja_JP.UTF-8", 1252, LANG_JAPANESE, &kJapanese},
};

bool IsJapanese(wchar_t c) { return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF); }

std::wstring TextOf(HWND window) {
  const int length = static_cast<int>(::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length > 0 ? length : 0) + 2, L'\0');
  ::SendMessageW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  return buffer.data();
}

std::wstring ComboItem(HWND list, int index) {
  const LRESULT length = ::SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length > 0 ? length : 0) + 2, L'\0');
  ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  return buffer.data();
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

BOOL CALLBACK CollectDescendant(HWND window, LPARAM data) {
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> all;
  ::EnumChildWindows(window, &CollectDescendant, reinterpret_cast<LPARAM>(&all));
  return all;
}

// A program started under the row's locale. Wine gives a program the locale of the Unix
// environment it starts in, and a program started from a Windows one inherits its parent's: so the
// program is started through the Unix env program, which sets the row's variables and starts
// wine with it. The program's own process is then found by its name.
class CLocaleProcess {
 public:
  bool Start(const Locale& locale, const std::string& program, const std::string& folder,
             const std::string& arguments = "") {
    m_strName = program.substr(program.find_last_of('\\') + 1);
    std::wstring commandLine = L"/usr/bin/env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANGUAGE LANG=";
    commandLine += locale.lang;
    if (locale.messages != nullptr) commandLine += std::wstring(L" LC_MESSAGES=") + locale.messages;
    commandLine += L" /usr/bin/wine";
    // The screenshot scripts (tools/screenshot-*.sh) run the tests in a virtual desktop; the program joins it.
    if (const char* desktop = std::getenv("ZEL_SCREENSHOT_DESKTOP"); desktop != nullptr && *desktop != '\0') {
      commandLine += L" explorer /desktop=" + bench::Wide(desktop);
    }
    commandLine += L" \"" + bench::Wide(program) + L"\"";
    if (!arguments.empty()) commandLine += L" " + bench::Wide(arguments);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(L"Z:\\usr\\bin\\env", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          bench::Wide(folder).c_str(), &startup, &info)) {
      return false;
    }
    if (info.hThread != nullptr) ::CloseHandle(info.hThread);
    if (info.hProcess != nullptr) ::CloseHandle(info.hProcess);
    return true;
  }
  ~CLocaleProcess() {
    for (DWORD id : bench::ProcessIds(m_strName.c_str())) {
      HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, id);
      if (process != nullptr) {
        ::TerminateProcess(process, 1);
        ::CloseHandle(process);
      }
    }
  }
  // True when no process of the program runs any more.
  bool Ended(DWORD timeoutMs) const {
    return bench::WaitUntil([&] { return bench::ProcessIds(m_strName.c_str()).empty(); }, timeoutMs);
  }
  DWORD Id() const {
    const std::vector<DWORD> ids = bench::ProcessIds(m_strName.c_str());
    return ids.empty() ? 0 : ids.front();
  }

 private:
  std::string m_strName;
};

// A visible top-level window of the process owned by owner (null: any owner).
HWND WaitForWindowOf(const CLocaleProcess& program, HWND owner, DWORD timeoutMs = 15000) {
  HWND found = nullptr;
  bench::WaitUntil(
      [&] {
        const DWORD processId = program.Id();
        const std::vector<HWND> windows = bench::TopLevelWindows([&](HWND window) {
          DWORD id = 0;
          ::GetWindowThreadProcessId(window, &id);
          return id == processId && (owner == nullptr || ::GetWindow(window, GW_OWNER) == owner);
        });
        found = windows.empty() ? nullptr : windows.front();
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

// The size of a text in dialog units in the font a dialog of "MS Shell Dlg 2" at 8 points gets:
// IPA Gothic under code page 932 (which the test process has), DejaVu Sans under 1252.
SIZE TextUnits(const std::wstring& text, unsigned codePage) {
  HDC screen = ::GetDC(nullptr);
  const int height = -::MulDiv(8, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
  HFONT font = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY,
                             FF_DONTCARE, codePage == 932 ? L"MS Shell Dlg 2" : L"DejaVu Sans");
  HGDIOBJ old = ::SelectObject(screen, font);
  SIZE letters;
  ::GetTextExtentPoint32W(screen, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  const double baseX = (letters.cx / 26 + 1) / 2;
  TEXTMETRICW metrics;
  ::GetTextMetricsW(screen, &metrics);
  RECT r = {0, 0, 0, 0};
  ::DrawTextW(screen, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_EXPANDTABS);
  ::SelectObject(screen, old);
  ::DeleteObject(font);
  ::ReleaseDC(nullptr, screen);
  return {static_cast<LONG>((r.right - r.left) * 4.0 / baseX + 0.999),
          static_cast<LONG>((r.bottom - r.top) * 8.0 / metrics.tmHeight + 0.999)};
}

class EditorLanguages : public ::testing::TestWithParam<Locale> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench::WaitForNoEditor()) << "an editor of an earlier test still runs";
    m_scratch.CopyProgram("ZEL_setup.exe");
  }

  // Starts the editor with the row's locale and waits for its settings dialog.
  void StartEditor() {
    ASSERT_TRUE(m_editor.Start(GetParam(), m_scratch / "ZEL_setup.exe", m_scratch.Path()));
    m_hMain = WaitForWindowOf(m_editor, nullptr);
    ASSERT_NE(m_hMain, nullptr) << "the settings dialog did not open";
  }
  void OpenModeDialog() {
    bench::Click(::GetDlgItem(m_hMain, IDC_MODE_DETAILS));
    m_hMode = WaitForWindowOf(m_editor, m_hMain);
    ASSERT_NE(m_hMode, nullptr) << "the mode dialog did not open";
    m_hTabs = ::GetDlgItem(m_hMode, IDC_MODE_TABS);
    ASSERT_NE(m_hTabs, nullptr);
  }
  void CloseEditor() {
    bench::Click(::GetDlgItem(m_hMain, IDCANCEL));
    EXPECT_TRUE(m_editor.Ended(15000)) << "the editor did not end";
  }
  // A shown text: none has a "?" or a replacement character, and an English one no Japanese.
  void ExpectShownWhole(const std::wstring& text, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(text.find(L'?'), std::wstring::npos) << bench::Narrow(text);
    EXPECT_EQ(text.find(L'\xFFFD'), std::wstring::npos) << bench::Narrow(text);
    if (GetParam().shown == &kEnglish) {
      for (wchar_t c : text) EXPECT_FALSE(IsJapanese(c)) << bench::Narrow(text);
    }
  }
  // Every control of a dialog or page lies inside its client area. A page's controls, its
  // thumbnail's frame among them, also keep the page's margin: the room they leave at its left
  // and top, they leave at its right and bottom too (a pixel for the rounding of dialog units;
  // the pages fill the tab control, so nothing else keeps them off its edges).
  void ExpectControlsInside(HWND parent, const char* what, bool withMargin = false) {
    RECT client;
    ::GetClientRect(parent, &client);
    POINT origin = {0, 0};
    ::ClientToScreen(parent, &origin);
    std::vector<std::pair<HWND, RECT>> controls;
    for (HWND child : bench::Children(parent)) {
      RECT r;
      ::GetWindowRect(child, &r);
      ::OffsetRect(&r, -origin.x, -origin.y);
      controls.emplace_back(child, r);
    }
    LONG marginX = 0, marginY = 0;
    if (withMargin && !controls.empty()) {
      marginX = marginY = LONG_MAX;
      for (const auto& control : controls) {
        marginX = std::min(marginX, control.second.left - client.left);
        marginY = std::min(marginY, control.second.top - client.top);
      }
      EXPECT_GT(marginX, 0) << what << ": a control touches the left edge";
      EXPECT_GT(marginY, 0) << what << ": a control touches the top edge";
      marginX = std::max(marginX - 1, 0L);
      marginY = std::max(marginY - 1, 0L);
    }
    for (const auto& [child, r] : controls) {
      SCOPED_TRACE(testing::Message() << what << ": control " << ::GetDlgCtrlID(child) << " " << bench::Narrow(TextOf(child)));
      EXPECT_GE(r.left, client.left);
      EXPECT_GE(r.top, client.top);
      EXPECT_LE(r.right, client.right - marginX);
      EXPECT_LE(r.bottom, client.bottom - marginY);
    }
  }

  // A thumbnail's frame shows on each of its four sides: on a line from the middle of the
  // thumbnail's edge outwards, a pixel of its edge or of the two just outside it stands out from
  // the page four pixels away (a sunken edge's light sides vanish on a light page). Waits a
  // little for the page to reach the screen.
  void ExpectFrameShowsOnEverySide(HWND thumbnail, const char* what) {
    static const char* const kSides[] = {"left", "top", "right", "bottom"};
    std::vector<std::string> faint;
    bench::WaitUntil(
        [&] {
          faint.clear();
          RECT r;
          ::GetWindowRect(thumbnail, &r);
          const LONG midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
          const POINT edge[] = {{r.left, midY}, {midX, r.top}, {r.right - 1, midY}, {midX, r.bottom - 1}};
          const POINT outwards[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
          HDC screen = ::GetDC(nullptr);
          for (int side = 0; side < 4; ++side) {
            const POINT& o = outwards[side];
            const COLORREF page = ::GetPixel(screen, edge[side].x + 4 * o.x, edge[side].y + 4 * o.y);
            int apart = 0;
            for (int step = 0; step <= 2; ++step) {
              const COLORREF line = ::GetPixel(screen, edge[side].x + step * o.x, edge[side].y + step * o.y);
              apart = std::max({apart, std::abs(GetRValue(line) - GetRValue(page)), std::abs(GetGValue(line) - GetGValue(page)),
                                std::abs(GetBValue(line) - GetBValue(page))});
            }
            if (apart < 48) {
              char text[96];
              std::snprintf(text, sizeof text, "%s (at most %d apart from the page's %06lx)", kSides[side], apart, page);
              faint.push_back(text);
            }
          }
          ::ReleaseDC(nullptr, screen);
          return faint.empty();
        },
        5000);
    for (const std::string& side : faint) ADD_FAILURE() << what << ": the frame does not show on its " << side;
  }

  // Every visible text of a dialog whose template is templateWidth units wide is shown whole; in
  // English each also fits its control in the font the dialog gets here.
  void ExpectTextsFit(HWND dialog, int templateWidth, const char* what) {
    RECT client;
    ::GetClientRect(dialog, &client);
    const double unit = (client.right - client.left) / static_cast<double>(templateWidth);
    for (HWND child : bench::Children(dialog)) {
      const std::wstring text = TextOf(child);
      if (!::IsWindowVisible(child) || text.empty()) continue;
      ExpectShownWhole(text, what);
      if (GetParam().shown != &kEnglish || ClassOf(child) == L"Edit") continue;
      const LONG type = ::GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
      const bool checkBox = ClassOf(child) == L"Button" && type == BS_AUTOCHECKBOX;
      const bool pushButton = ClassOf(child) == L"Button" && !checkBox;
      RECT r;
      ::GetWindowRect(child, &r);
      EXPECT_LE(TextUnits(text, GetParam().codePage).cx + (checkBox ? 14 : pushButton ? 4 : 0), (r.right - r.left) / unit)
          << what << ": cut in width: " << bench::Narrow(text);
    }
  }

  bench::CScratchFolder m_scratch;
  CLocaleProcess m_editor;
  HWND m_hMain = nullptr;
  HWND m_hMode = nullptr;
  HWND m_hTabs = nullptr;
};

TEST_P(EditorLanguages, ShowsItsTextsWholeInTheLanguageOfTheUserInterface) {
  const Locale& locale = GetParam();
  const LanguageTexts& want = *locale.shown;

  // The row's environment gives Wine the code page and UI language it stands for.
  {
    CLocaleProcess report;
    ASSERT_TRUE(report.Start(locale, bench::BinFolder() + "locale_report.exe", m_scratch.Path(),
                             "\"" + (m_scratch / "locale.txt") + "\""));
    ASSERT_TRUE(bench::WaitUntil([&] { return m_scratch.Exists("locale.txt"); }, 15000));
    ASSERT_TRUE(report.Ended(15000));
    std::istringstream words(m_scratch.ReadFile("locale.txt"));
    unsigned codePage = 0;
    unsigned language = 0;
    words >> codePage >> std::hex >> language;
    ASSERT_EQ(codePage, locale.codePage) << "the locale is missing (tools/install-deps.sh generates it)";
    ASSERT_EQ(PRIMARYLANGID(language), locale.uiPrimary);
  }

  // The week's schedule shows one picture on even days and the other on odd ones, and the
  // settings choose it.
  m_scratch.WriteFile("meadow.bmp", MeadowPicture());
  m_scratch.WriteFile("dusk.bmp", MeadowPicture(true));
  std::string days;
  for (int day = 0; day < 7; ++day) days += (m_scratch / (day % 2 == 0 ? "meadow.bmp" : "dusk.bmp")) + "\n";
  m_scratch.WriteFile(bench::UserFile("zel_DayOfTheWeek.dat"), bench::OnDisk(days));
  bench::SettingsFile settings;
  settings.mode = 2;  // the day of the week
  settings.interval = 500;
  settings.baseWallpaper = m_scratch / "meadow.bmp";
  settings.workFolder = m_scratch.Path();
  settings.pluginFolder = m_scratch.Path();
  m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
  m_scratch.WriteFile(bench::UserFile("zel_Sun.dat"), "LOCATION 51.5072 -0.1276\r\nDAY " + m_scratch / "meadow.bmp" +
                                                          "\r\nDUSK " + m_scratch / "dusk.bmp" + "\r\n");
  const bool screenshots = std::string(locale.name) == "English";

  StartEditor();
  EXPECT_EQ(TextOf(m_hMain), want.mainCaption);
  HWND positions = ::GetDlgItem(m_hMain, IDC_POSITION);
  ASSERT_EQ(::SendMessageW(positions, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(want.positions.size()));
  for (std::size_t i = 0; i < want.positions.size(); ++i) {
    EXPECT_EQ(ComboItem(positions, static_cast<int>(i)), want.positions[i]) << i;
  }
  // The position list has the focus when the dialog opens, so its help text shows.
  HWND help = ::GetDlgItem(m_hMain, IDC_HELP_TEXT);
  ASSERT_TRUE(bench::WaitUntil([&] { return !TextOf(help).empty(); }, 10000));
  EXPECT_EQ(TextOf(help).rfind(want.positionHelpStart, 0), 0u) << bench::Narrow(TextOf(help));

  // Every text of the dialog, its lists' items and the help text, the path fields aside.
  for (HWND child : Descendants(m_hMain)) {
    const int id = ::GetDlgCtrlID(child);
    if (id == IDC_BASE_WALLPAPER || id == IDC_WORK_FOLDER || id == IDC_PLUGIN_FOLDER) continue;
    ExpectShownWhole(TextOf(child), "main dialog");
    if (ClassOf(child) == L"ComboBox") {
      const int count = static_cast<int>(::SendMessageW(child, CB_GETCOUNT, 0, 0));
      for (int item = 0; item < count; ++item) ExpectShownWhole(ComboItem(child, item), "list item");
    }
  }
  ExpectShownWhole(TextOf(m_hMain), "caption");
  ExpectControlsInside(m_hMain, "main dialog");

  // The English texts fit their controls in the font the dialog gets here.
  if (&want == &kEnglish) {
    RECT group;
    ::GetWindowRect(::GetDlgItem(m_hMain, IDC_BASIC_GROUP), &group);
    const double unitX = (group.right - group.left) / static_cast<double>(want.basicGroupWidth);
    const double unitY = (group.bottom - group.top) / 104.0;  // the group is 104 units high
    for (HWND child : bench::Children(m_hMain)) {
      const std::wstring kind = ClassOf(child);
      const LONG type = ::GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
      RECT r;
      ::GetWindowRect(child, &r);
      const double width = (r.right - r.left) / unitX;
      const double height = (r.bottom - r.top) / unitY;
      if (kind == L"ComboBox") {
        const int count = static_cast<int>(::SendMessageW(child, CB_GETCOUNT, 0, 0));
        for (int item = 0; item < count; ++item) {
          EXPECT_LE(TextUnits(ComboItem(child, item), locale.codePage).cx + 14, width)
              << "cut in width: " << bench::Narrow(ComboItem(child, item));
        }
        continue;
      }
      const std::wstring text = TextOf(child);
      if (text.empty() || ::GetDlgCtrlID(child) == IDC_HELP_TEXT || kind == L"Edit") continue;
      // What a check box keeps for its box and a push button for its edges.
      const bool checkBox = kind == L"Button" && type == BS_AUTOCHECKBOX;
      const bool pushButton = kind == L"Button" && type != BS_GROUPBOX && !checkBox;
      const SIZE size = TextUnits(text, locale.codePage);
      EXPECT_LE(size.cx + (checkBox ? 14 : pushButton ? 4 : 0), width) << "cut in width: " << bench::Narrow(text);
      if (type != BS_GROUPBOX || kind != L"Button") {
        EXPECT_LE(size.cy, height + 0.5) << "cut in height: " << bench::Narrow(text);
      }
    }
    // Every help text, shown as its field takes the focus, fits the help area.
    RECT area;
    ::GetWindowRect(help, &area);
    std::wstring shown = TextOf(help);
    for (int field : {IDC_MIRROR, IDC_INTERVAL, IDC_BRIGHTNESS, IDC_BASE_WALLPAPER, IDC_WORK_FOLDER,
                      IDC_PLUGIN_FOLDER, IDC_MODE, IDC_POSITION}) {
      bench::FocusControl(m_hMain, ::GetDlgItem(m_hMain, field));
      const std::wstring previous = shown;
      ASSERT_TRUE(bench::WaitUntil([&] { return !(shown = TextOf(help)).empty() && shown != previous; }, 5000))
          << "no help text for " << field;
      ExpectShownWhole(shown, "help text");
      const SIZE size = TextUnits(shown, locale.codePage);
      EXPECT_LE(size.cx, (area.right - area.left) / unitX) << "help cut in width: " << bench::Narrow(shown);
      EXPECT_LE(size.cy, (area.bottom - area.top) / unitY) << "help cut in height: " << bench::Narrow(shown);
    }
  }

  if (screenshots) bench::PauseForScreenshot("settings-dialog-en", m_hMain);

  OpenModeDialog();
  ASSERT_EQ(bench::TabCount(m_hTabs), static_cast<int>(want.tabs.size()));
  for (std::size_t tab = 0; tab < want.tabs.size(); ++tab) {
    const std::wstring label = bench::TabLabelW(m_hTabs, static_cast<int>(tab));
    EXPECT_EQ(label, want.tabs[tab]) << tab;
    ExpectShownWhole(label, "tab");
  }
  ExpectShownWhole(TextOf(m_hMode), "mode dialog caption");
  ExpectControlsInside(m_hMode, "mode dialog");
  const std::vector<HWND> pages = bench::ModePages(m_hTabs);
  ASSERT_EQ(pages.size(), want.tabs.size());
  for (std::size_t tab = 0; tab < pages.size(); ++tab) {
    const std::string what = "page " + std::to_string(tab);
    ExpectControlsInside(pages[tab], what.c_str(), true);
    for (HWND child : Descendants(pages[tab])) {
      if (ClassOf(child) != L"SysListView32" && ClassOf(child) != L"SysHeader32") {
        ExpectShownWhole(TextOf(child), what.c_str());
      }
    }
  }
  ExpectControlsInside(m_hTabs, "tab control");
  // The weekday page names its rows in the UI's words.
  HWND weekdays = ::GetDlgItem(pages[1], IDC_SL_LIST);
  ASSERT_EQ(bench::ListRowCount(weekdays), 7);
  for (int day = 0; day < 7; ++day) {
    EXPECT_EQ(bench::Wide(bench::ListCellText(weekdays, day, 0)), want.weekdays[static_cast<std::size_t>(day)]);
  }

  // The weekday page's first row shows its picture as a thumbnail, which then has no text.
  bench::ClickTab(m_hTabs, 1);
  bench::SelectListRow(weekdays, 0);
  HWND thumbnail = ::GetDlgItem(pages[1], IDC_SL_THUMBNAIL);
  EXPECT_TRUE(bench::WaitUntil([&] { return TextOf(thumbnail).empty(); }, 15000)) << bench::Narrow(TextOf(thumbnail));
  ExpectFrameShowsOnEverySide(thumbnail, "list page's thumbnail");
  if (screenshots) bench::PauseForScreenshot("mode-dialog-en", m_hMode);

  // The sun page with its place, today's moments there and the first entry's thumbnail.
  bench::ClickTab(m_hTabs, 8);
  HWND sunList = ::GetDlgItem(pages[8], IDC_SUN_LIST);
  ASSERT_TRUE(bench::WaitUntil([&] { return ::IsWindowVisible(sunList) != FALSE; }, 10000));
  EXPECT_EQ(bench::ListRowCount(sunList), 2);
  ExpectShownWhole(TextOf(::GetDlgItem(pages[8], IDC_SUN_TODAY)), "today's moments");
  bench::SelectListRow(sunList, 0);
  HWND sunThumbnail = ::GetDlgItem(pages[8], IDC_SUN_THUMBNAIL);
  EXPECT_TRUE(bench::WaitUntil([&] { return TextOf(sunThumbnail).empty(); }, 15000)) << bench::Narrow(TextOf(sunThumbnail));
  ExpectFrameShowsOnEverySide(sunThumbnail, "sun page's thumbnail");
  if (screenshots) bench::PauseForScreenshot("sun-page-en", m_hMode);

  // The slideshow's interval dialog: every text whole and, in English, not cut.
  bench::ClickTab(m_hTabs, 6);
  bench::Click(::GetDlgItem(pages[6], IDC_SL_INTERVAL));
  HWND interval = WaitForWindowOf(m_editor, m_hMode);
  ASSERT_NE(interval, nullptr) << "the interval dialog did not open";
  ExpectControlsInside(interval, "interval dialog");
  ExpectShownWhole(TextOf(interval), "interval dialog caption");
  ExpectTextsFit(interval, &want == &kEnglish ? 276 : 178, "interval dialog");
  bench::Click(::GetDlgItem(interval, IDCANCEL));
  EXPECT_TRUE(bench::WaitUntilHidden(interval));

  // The schedule preview: every text whole, every control inside the dialog.
  bench::Click(::GetDlgItem(m_hMode, IDC_MODE_PREVIEW));
  HWND preview = WaitForWindowOf(m_editor, m_hMode);
  ASSERT_NE(preview, nullptr) << "the preview did not open";
  HWND schedule = ::GetDlgItem(preview, IDC_PV_SCHEDULE);
  EXPECT_TRUE(bench::WaitUntil([&] { return TextOf(schedule) == want.tabs[1]; }, 10000)) << bench::Narrow(TextOf(schedule));
  ExpectControlsInside(preview, "preview");
  for (HWND child : Descendants(preview)) {
    const int id = ::GetDlgCtrlID(child);
    if (id != IDC_PV_PICTURE && ClassOf(child) != L"SysListView32") ExpectShownWhole(TextOf(child), "preview");
  }
  ExpectShownWhole(TextOf(preview), "preview caption");
  HWND previewThumbnail = ::GetDlgItem(preview, IDC_PREVIEW_THUMBNAIL);
  EXPECT_TRUE(bench::WaitUntil([&] { return TextOf(previewThumbnail).empty(); }, 15000));
  if (screenshots) bench::PauseForScreenshot("schedule-preview-en", preview);
  bench::Click(::GetDlgItem(preview, IDCANCEL));
  EXPECT_TRUE(bench::WaitUntilHidden(preview));

  // The mode dialog's update asks first; No keeps the dialog open.
  bench::Click(::GetDlgItem(m_hMode, IDOK));
  HWND box = WaitForWindowOf(m_editor, m_hMode);
  ASSERT_NE(box, nullptr) << "no confirmation came";
  EXPECT_EQ(TextOf(box), want.confirmCaption);
  EXPECT_EQ(TextOf(::GetDlgItem(box, 0xFFFF)), want.confirmText);
  ExpectShownWhole(TextOf(box), "message box caption");
  ExpectShownWhole(TextOf(::GetDlgItem(box, 0xFFFF)), "message box");
  bench::Click(::GetDlgItem(box, IDNO));
  EXPECT_TRUE(bench::WaitUntilHidden(box));
  bench::Click(::GetDlgItem(m_hMode, IDCANCEL));
  EXPECT_TRUE(bench::WaitUntilHidden(m_hMode));
  CloseEditor();
}

// A folder entry of the loop in this locale: its row shows the folder with the number of its
// pictures, its thumbnail names the folder's first picture, the entry dialog has the folder
// chooser's button beside the file chooser's, and the preview names the folder's picture.
TEST_P(EditorLanguages, AFolderEntryShowsItsCountThumbnailAndPreviewInTheLanguageOfTheUserInterface) {
  const Locale& locale = GetParam();
  const LanguageTexts& want = *locale.shown;
  const bool english = &want == &kEnglish;
  m_scratch.MakeFolder("photos");
  m_scratch.MakeFolder("photos\\sub");
  m_scratch.WriteFile("photos\\meadow1.bmp", MeadowPicture());
  m_scratch.WriteFile("photos\\meadow10.bmp", MeadowPicture(true));
  m_scratch.WriteFile("photos\\sub\\meadow2.bmp", MeadowPicture());
  m_scratch.WriteFile("meadow.bmp", MeadowPicture());
  const std::string folder = m_scratch / "photos\\";
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile({folder, m_scratch / "meadow.bmp"}, 8 * 3600));
  bench::SettingsFile settings;
  settings.mode = 7;  // the loop
  settings.interval = 500;
  settings.baseWallpaper = m_scratch / "meadow.bmp";
  settings.workFolder = m_scratch.Path();
  settings.pluginFolder = m_scratch.Path();
  m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());

  StartEditor();
  OpenModeDialog();
  const std::vector<HWND> pages = bench::ModePages(m_hTabs);
  ASSERT_GT(pages.size(), 6u);
  HWND page = pages[6];
  bench::ClickTab(m_hTabs, 6);
  HWND list = ::GetDlgItem(page, IDC_SL_LIST);
  const std::wstring counted = bench::Wide(folder) + (english ? L"  (3 pictures)" : L"  (3 枚)");
  EXPECT_TRUE(bench::WaitUntil([&] { return bench::Wide(bench::ListCellText(list, 0, 0)) == counted; }, 20000))
      << bench::ListCellText(list, 0, 0);
  EXPECT_EQ(bench::ListCellText(list, 1, 0), m_scratch / "meadow.bmp");
  HWND addFolder = ::GetDlgItem(page, IDC_SL_ADD_FOLDER);
  EXPECT_EQ(TextOf(addFolder), english ? L"Add folder" : L"フォルダ追加");
  EXPECT_TRUE(::IsWindowEnabled(addFolder));
  ExpectControlsInside(page, "loop page", true);

  bench::SelectListRow(list, 0);
  HWND thumbnail = ::GetDlgItem(page, IDC_SL_THUMBNAIL);
  const std::wstring caption = english ? L"The folder's first picture: meadow1.bmp" : L"フォルダの最初の1枚：meadow1.bmp";
  EXPECT_TRUE(bench::WaitUntil([&] { return TextOf(thumbnail) == caption; }, 20000)) << bench::Narrow(TextOf(thumbnail));
  if (std::string(locale.name) == "English") bench::PauseForScreenshot("mode-dialog-folder-en", m_hMode);
  if (std::string(locale.name) == "Japanese") bench::PauseForScreenshot("mode-dialog-folder-ja", m_hMode);

  // The entry dialog of the folder's row: the field holds the folder, the folder button is there.
  bench::Click(::GetDlgItem(page, IDC_SL_EDIT));
  HWND entry = WaitForWindowOf(m_editor, m_hMode);
  ASSERT_NE(entry, nullptr) << "the entry dialog did not open";
  EXPECT_EQ(TextOf(::GetDlgItem(entry, IDC_WE_NAME)), bench::Wide(folder));
  HWND folderButton = ::GetDlgItem(entry, IDC_WE_BROWSE_FOLDER);
  EXPECT_TRUE(::IsWindowVisible(folderButton) && ::IsWindowEnabled(folderButton));
  EXPECT_EQ(TextOf(folderButton), english ? L"Folder..." : L"フォルダ...");
  ExpectControlsInside(entry, "entry dialog");
  ExpectTextsFit(entry, english ? 350 : 280, "entry dialog");
  bench::Click(::GetDlgItem(entry, IDCANCEL));
  ASSERT_TRUE(bench::WaitUntilHidden(entry));

  // The preview names the folder's first picture now and its second at the next pick.
  bench::Click(::GetDlgItem(m_hMode, IDC_MODE_PREVIEW));
  HWND preview = WaitForWindowOf(m_editor, m_hMode);
  ASSERT_NE(preview, nullptr) << "the preview did not open";
  HWND picture = ::GetDlgItem(preview, IDC_PV_PICTURE);
  const std::wstring first = english ? bench::Wide(folder) + L"meadow1.bmp (from the folder " + bench::Wide(folder) + L": picture 1 of 3)"
                                     : bench::Wide(folder) + L"meadow1.bmp（フォルダ " + bench::Wide(folder) + L" の 1 枚目／全 3 枚）";
  EXPECT_TRUE(bench::WaitUntil([&] { return TextOf(picture) == first; }, 10000)) << bench::Narrow(TextOf(picture));
  HWND coming = ::GetDlgItem(preview, IDC_PV_COMING);
  EXPECT_TRUE(bench::WaitUntil([&] { return bench::ListRowCount(coming) >= 2; }, 10000));
  EXPECT_EQ(bench::Wide(bench::ListCellText(coming, 0, 1)).rfind(bench::Wide(folder) + L"meadow10.bmp", 0), 0u)
      << bench::ListCellText(coming, 0, 1);
  EXPECT_EQ(bench::Wide(bench::ListCellText(coming, 1, 1)).rfind(bench::Wide(folder) + L"sub\\meadow2.bmp", 0), 0u)
      << bench::ListCellText(coming, 1, 1);
  bench::Click(::GetDlgItem(preview, IDCANCEL));
  EXPECT_TRUE(bench::WaitUntilHidden(preview));
  bench::Click(::GetDlgItem(m_hMode, IDCANCEL));
  EXPECT_TRUE(bench::WaitUntilHidden(m_hMode));
  CloseEditor();
}

// A weekday schedule edited and saved from the editor in this locale: the file's bytes are the
// same in every language, the row edited by its shown label.
TEST_P(EditorLanguages, WeekdayScheduleIsSavedAsTheJapaneseEditorSavesIt) {
  const LanguageTexts& want = *GetParam().shown;
  std::string lines;
  for (int day = 0; day < 7; ++day) lines += "C:\\pics\\day" + std::to_string(day) + ".bmp\n";
  m_scratch.WriteFile(bench::UserFile("zel_DayOfTheWeek.dat"), bench::OnDisk(lines));

  StartEditor();
  OpenModeDialog();
  HWND page = bench::ModePages(m_hTabs).at(1);
  HWND list = ::GetDlgItem(page, IDC_SL_LIST);
  ASSERT_EQ(bench::ListRowCount(list), 7);
  bench::SelectListRow(list, 2);
  bench::Click(::GetDlgItem(page, IDC_SL_EDIT));
  HWND entry = WaitForWindowOf(m_editor, m_hMode);
  ASSERT_NE(entry, nullptr) << "the entry dialog did not open";
  EXPECT_EQ(TextOf(::GetDlgItem(entry, IDC_WE_PROMPT)), want.tuesdayPrompt);
  ExpectControlsInside(entry, "entry dialog");
  ExpectTextsFit(entry, &want == &kEnglish ? 350 : 280, "entry dialog");
  ::SendMessageW(::GetDlgItem(entry, IDC_WE_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"C:\\pics\\new.bmp"));
  bench::Click(::GetDlgItem(entry, IDOK));
  ASSERT_TRUE(bench::WaitUntilHidden(entry));
  EXPECT_EQ(bench::Wide(bench::ListCellText(list, 2, 0)), want.weekdays[2]);

  bench::Click(::GetDlgItem(m_hMode, IDOK));
  HWND box = WaitForWindowOf(m_editor, m_hMode);
  ASSERT_NE(box, nullptr) << "no confirmation came";
  bench::Click(::GetDlgItem(box, IDYES));
  ASSERT_TRUE(bench::WaitUntilHidden(m_hMode));
  CloseEditor();

  // What the Japanese editor writes for the same edit: the seven pictures, Sunday first, CR LF.
  std::string expected;
  for (int day = 0; day < 7; ++day) {
    expected += day == 2 ? std::string("C:\\pics\\new.bmp\n") : "C:\\pics\\day" + std::to_string(day) + ".bmp\n";
  }
  EXPECT_EQ(m_scratch.ReadFile(bench::UserFile("zel_DayOfTheWeek.dat")), bench::OnDisk(expected));
}

INSTANTIATE_TEST_SUITE_P(Locales, EditorLanguages, ::testing::ValuesIn(kLocales),
                         [](const ::testing::TestParamInfo<Locale>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zel
