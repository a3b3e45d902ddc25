// The settings dialog's next-picture row with the real ZEL_setup.exe: the Start menu shortcut to
// ZEL_NEXT.exe created with its key, target and working folder, read back when the dialog opens,
// replaced and removed; a key another shortcut has named; a folder that cannot be written.
// The user's Start menu programs folder is a scratch folder for each test (the shell's
// "User Shell Folders" value, put back afterwards). Wine's shell keeps the key in the shortcut
// but does not start shortcuts by their key, so the key itself is not pressed here.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <optional>
#include <string>

#include "setup/dialog_driver.h"
#include "setup/resource.h"
#include "support/bench.h"
#include "support/editor_fixture.h"
#include "win/com_ptr.h"
#include "win/scoped_com_init.h"

namespace zel {
namespace {

constexpr wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kProgramsValue[] = L"Programs";
constexpr const char kJapaneseLink[] = "Zelmora - 次の壁紙.lnk";
constexpr const char kEnglishLink[] = "Zelmora - next picture.lnk";

constexpr WORD Key(BYTE modifiers, char virtualKey) { return static_cast<WORD>((modifiers << 8) | virtualKey); }
constexpr WORD kCtrlAltN = Key(HOTKEYF_CONTROL | HOTKEYF_ALT, 'N');
constexpr WORD kCtrlAltM = Key(HOTKEYF_CONTROL | HOTKEYF_ALT, 'M');
constexpr WORD kCtrlAltP = Key(HOTKEYF_CONTROL | HOTKEYF_ALT, 'P');

// What a shortcut file holds, read through the shell's own link object.
struct LinkFile {
  std::string target;
  std::string workFolder;
  WORD key = 0;
};
std::optional<LinkFile> ReadLink(const std::string& path) {
  win::CComPtr<IShellLinkW> link;
  win::CComPtr<IPersistFile> file;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Out()))) ||
      FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()))) ||
      FAILED(file->Load(bench::Wide(path).c_str(), STGM_READ))) {
    return std::nullopt;
  }
  LinkFile read;
  wchar_t text[MAX_PATH] = {};
  if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) read.target = bench::Narrow(text);
  text[0] = L'\0';
  if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) read.workFolder = bench::Narrow(text);
  link->GetHotkey(&read.key);
  return read;
}
bool WriteLink(const std::string& path, const std::string& target, WORD key) {
  win::CComPtr<IShellLinkW> link;
  win::CComPtr<IPersistFile> file;
  return SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(link.Out()))) &&
         SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()))) &&
         SUCCEEDED(link->SetPath(bench::Wide(target).c_str())) && SUCCEEDED(link->SetHotkey(key)) &&
         SUCCEEDED(file->Save(bench::Wide(path).c_str(), TRUE));
}

class NextShortcut : public bench::CEditorFixture {
 protected:
  void SetUp() override {
    bench::CEditorFixture::SetUp();
    ASSERT_TRUE(m_com.Usable());
    // The command the shortcut starts; a stand-in is enough, nothing runs it here.
    m_scratch.WriteFile("ZEL_NEXT.exe", "MZ");
    m_scratch.WriteFile("other.exe", "MZ");
    m_scratch.MakeFolder("menu");
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kShellFoldersKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                &m_hShellFolders, nullptr),
              ERROR_SUCCESS);
    wchar_t before[MAX_PATH] = {};
    DWORD size = sizeof before;
    DWORD type = 0;
    if (::RegQueryValueExW(m_hShellFolders, kProgramsValue, nullptr, &type, reinterpret_cast<BYTE*>(before), &size) ==
        ERROR_SUCCESS) {
      m_oldPrograms = std::wstring(before);
      m_nOldType = type;
    }
    SetProgramsFolder(Menu(""));
  }
  void TearDown() override {
    if (m_hShellFolders == nullptr) return;
    if (m_oldPrograms.has_value()) {
      ::RegSetValueExW(m_hShellFolders, kProgramsValue, 0, m_nOldType, reinterpret_cast<const BYTE*>(m_oldPrograms->c_str()),
                       static_cast<DWORD>((m_oldPrograms->size() + 1) * sizeof(wchar_t)));
    } else {
      ::RegDeleteValueW(m_hShellFolders, kProgramsValue);
    }
    ::RegCloseKey(m_hShellFolders);
  }

  void SetProgramsFolder(const std::string& folder) {
    std::wstring value = bench::Wide(folder);
    if (!value.empty() && value.back() == L'\\') value.pop_back();
    ASSERT_EQ(::RegSetValueExW(m_hShellFolders, kProgramsValue, 0, REG_EXPAND_SZ,
                               reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  // A path in the scratch Start menu.
  std::string Menu(const std::string& name) const { return m_scratch / ("menu\\" + name); }
  std::string Command() const { return m_scratch / "ZEL_NEXT.exe"; }
  std::string WorkFolder() const {
    std::string folder = m_scratch.Path();
    folder.pop_back();
    return folder;
  }

  HWND Item(int id) const { return ::GetDlgItem(m_hMain, id); }
  WORD ShownKey() const { return LOWORD(::SendMessageW(Item(IDC_NEXT_KEY), HKM_GETHOTKEY, 0, 0)); }
  void ChooseKey(WORD key) const { ::SendMessageW(Item(IDC_NEXT_KEY), HKM_SETHOTKEY, key, 0); }
  bool RemoveEnabled() const { return ::IsWindowEnabled(Item(IDC_NEXT_KEY_REMOVE)) != FALSE; }

  // Presses a button of the row and answers the editor's message, whose texts it gives back.
  std::vector<std::string> PressAndAnswer(int button) {
    bench::Click(Item(button));
    HWND box = bench::WaitForOwnedDialog(m_hMain);
    if (box == nullptr) {
      ADD_FAILURE() << "no message";
      return {};
    }
    EXPECT_EQ(bench::WindowText(box), "ZEL_setup");
    std::vector<std::string> texts = bench::MessageTexts(box);
    bench::Click(::GetDlgItem(box, IDOK));
    EXPECT_TRUE(bench::WaitUntilHidden(box));
    EXPECT_TRUE(bench::WaitUntil([&] { return ::IsWindowEnabled(m_hMain) != FALSE; }, 5000));
    return texts;
  }
  void CloseWith(int button) {
    bench::Click(Item(button));
    EXPECT_TRUE(bench::WaitUntilHidden(m_hMain)) << "the dialog stays open";
    EXPECT_EQ(m_editor.Wait(15000), 0) << "the editor did not end";
    ASSERT_TRUE(bench::WaitForNoEditor());
  }

  const win::CScopedComInit m_com;
  HKEY m_hShellFolders = nullptr;
  std::optional<std::wstring> m_oldPrograms;
  DWORD m_nOldType = REG_EXPAND_SZ;
};

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(NextShortcut, IsCreatedWithItsKeyReadBackWhenTheDialogOpensAndRemoved) {
  StartEditor();
  EXPECT_EQ(bench::ClassName(Item(IDC_NEXT_KEY)), "msctls_hotkey32");
  EXPECT_EQ(ShownKey(), 0);
  EXPECT_FALSE(RemoveEnabled());

  // Without a key the shortcut is made all the same, to be opened from the menu.
  const std::vector<std::string> withoutKey = PressAndAnswer(IDC_NEXT_KEY_CREATE);
  EXPECT_TRUE(Holds(withoutKey, "スタートメニューにショートカット「Zelmora - 次の壁紙」をキーなしで作成しました。\n開くと次の壁紙に替わります。"))
      << (withoutKey.empty() ? "" : withoutKey.back());
  ASSERT_TRUE(ReadLink(Menu(kJapaneseLink)).has_value());
  EXPECT_EQ(ReadLink(Menu(kJapaneseLink))->key, 0);

  ChooseKey(kCtrlAltN);
  const std::vector<std::string> created = PressAndAnswer(IDC_NEXT_KEY_CREATE);
  EXPECT_TRUE(Holds(created, "スタートメニューにショートカット「Zelmora - 次の壁紙」を作成しました。\nそのキーで次の壁紙に替わります。"))
      << (created.empty() ? "" : created.back());
  const std::optional<LinkFile> link = ReadLink(Menu(kJapaneseLink));
  ASSERT_TRUE(link.has_value()) << "no shortcut " << Menu(kJapaneseLink);
  EXPECT_EQ(link->target, Command());
  EXPECT_EQ(link->workFolder, WorkFolder());
  EXPECT_EQ(link->key, kCtrlAltN);
  // The dialog looks at the Start menu again once the message is answered.
  EXPECT_TRUE(bench::WaitUntil([&] { return RemoveEnabled(); }, 5000));
  // 取り消し does not undo the button.
  CloseWith(IDCANCEL);
  EXPECT_TRUE(m_scratch.Exists("menu\\" + std::string(kJapaneseLink)));

  // The next time the dialog shows the key kept in the shortcut.
  StartEditor();
  EXPECT_TRUE(bench::WaitUntil([&] { return ShownKey() == kCtrlAltN; }, 5000)) << ShownKey();
  EXPECT_TRUE(RemoveEnabled());
  // Another key updates the same shortcut.
  ChooseKey(kCtrlAltP);
  PressAndAnswer(IDC_NEXT_KEY_CREATE);
  ASSERT_TRUE(ReadLink(Menu(kJapaneseLink)).has_value());
  EXPECT_EQ(ReadLink(Menu(kJapaneseLink))->key, kCtrlAltP);

  const std::vector<std::string> removed = PressAndAnswer(IDC_NEXT_KEY_REMOVE);
  EXPECT_TRUE(Holds(removed, "次の壁紙のショートカットを削除しました。")) << (removed.empty() ? "" : removed.back());
  EXPECT_FALSE(m_scratch.Exists("menu\\" + std::string(kJapaneseLink)));
  EXPECT_TRUE(bench::WaitUntil([&] { return !RemoveEnabled(); }, 5000));
  EXPECT_EQ(ShownKey(), 0);
  CloseWith(IDCANCEL);
  EXPECT_FALSE(m_scratch.Exists("menu\\" + std::string(kJapaneseLink)));
}

TEST_F(NextShortcut, TheShortcutIsFoundByItsTargetWhateverLanguageNamedIt) {
  // An English Windows named it; another program's shortcut carries the name of neither.
  ASSERT_TRUE(WriteLink(Menu(kEnglishLink), Command(), kCtrlAltM));
  ASSERT_TRUE(WriteLink(Menu("Other.lnk"), m_scratch / "other.exe", kCtrlAltN));
  StartEditor();
  EXPECT_TRUE(bench::WaitUntil([&] { return ShownKey() == kCtrlAltM; }, 5000)) << ShownKey();
  EXPECT_TRUE(RemoveEnabled());
  // Updated, it takes this language's name; one shortcut holds the key.
  ChooseKey(kCtrlAltP);
  PressAndAnswer(IDC_NEXT_KEY_CREATE);
  const std::optional<LinkFile> link = ReadLink(Menu(kJapaneseLink));
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->key, kCtrlAltP);
  EXPECT_FALSE(m_scratch.Exists("menu\\" + std::string(kEnglishLink)));
  ASSERT_TRUE(ReadLink(Menu("Other.lnk")).has_value());
  EXPECT_EQ(ReadLink(Menu("Other.lnk"))->key, kCtrlAltN);  // the other program's stays as it was
  CloseWith(IDCANCEL);
}

TEST_F(NextShortcut, AKeyAnotherShortcutUsesIsNamedAndNothingIsWritten) {
  m_scratch.MakeFolder("menu\\Tools");
  ASSERT_TRUE(WriteLink(Menu("Tools\\Editor.lnk"), m_scratch / "other.exe", kCtrlAltN));
  ASSERT_TRUE(WriteLink(Menu(kJapaneseLink), Command(), kCtrlAltM));
  StartEditor();
  EXPECT_TRUE(bench::WaitUntil([&] { return ShownKey() == kCtrlAltM; }, 5000)) << ShownKey();
  ChooseKey(kCtrlAltN);
  const std::vector<std::string> texts = PressAndAnswer(IDC_NEXT_KEY_CREATE);
  EXPECT_TRUE(Holds(texts, "このキーはスタートメニューのショートカット「Tools\\Editor」が使っています。\n別のキーを選んでください。"))
      << (texts.empty() ? "" : texts.back());
  ASSERT_TRUE(ReadLink(Menu(kJapaneseLink)).has_value());
  EXPECT_EQ(ReadLink(Menu(kJapaneseLink))->key, kCtrlAltM);
  EXPECT_EQ(ShownKey(), kCtrlAltN);  // the key stays as typed, for another try
  CloseWith(IDCANCEL);
}

// The look goes four folders deep: a key kept deeper down is not seen, one at that depth is.
TEST_F(NextShortcut, TheLookForAUsedKeyGoesFourFoldersDeep) {
  for (const char* folder : {"menu\\a", "menu\\a\\b", "menu\\a\\b\\c", "menu\\a\\b\\c\\d", "menu\\a\\b\\c\\d\\e"}) {
    m_scratch.MakeFolder(folder);
  }
  ASSERT_TRUE(WriteLink(Menu("a\\b\\c\\d\\e\\Deep.lnk"), m_scratch / "other.exe", kCtrlAltN));
  ASSERT_TRUE(WriteLink(Menu("a\\b\\c\\d\\Near.lnk"), m_scratch / "other.exe", kCtrlAltM));
  StartEditor();
  ChooseKey(kCtrlAltM);
  const std::vector<std::string> refused = PressAndAnswer(IDC_NEXT_KEY_CREATE);
  EXPECT_TRUE(Holds(refused, "このキーはスタートメニューのショートカット「a\\b\\c\\d\\Near」が使っています。\n別のキーを選んでください。"))
      << (refused.empty() ? "" : refused.back());
  ChooseKey(kCtrlAltN);
  PressAndAnswer(IDC_NEXT_KEY_CREATE);
  ASSERT_TRUE(ReadLink(Menu(kJapaneseLink)).has_value());
  EXPECT_EQ(ReadLink(Menu(kJapaneseLink))->key, kCtrlAltN);
  CloseWith(IDCANCEL);
}

TEST_F(NextShortcut, AStartMenuFolderThatCannotBeWrittenGivesTheMessageAndNothingElseChanges) {
  const struct {
    const char* name;
    bool folderUnderAFile;  // else the shortcut's name is taken by a folder
  } cases[] = {{"the folder cannot be made", true}, {"the shortcut cannot be written", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expectedPath;
    if (c.folderUnderAFile) {
      m_scratch.WriteFile("blocker", "a file where the folder would go");
      SetProgramsFolder(m_scratch / "blocker\\Programs");
      expectedPath = m_scratch / ("blocker\\Programs\\" + std::string(kJapaneseLink));
    } else {
      SetProgramsFolder(Menu(""));
      m_scratch.MakeFolder("menu\\" + std::string(kJapaneseLink));
      ASSERT_TRUE(WriteLink(Menu(kEnglishLink), Command(), kCtrlAltM));
      expectedPath = Menu(kJapaneseLink);
    }
    StartEditor();
    ChooseKey(kCtrlAltP);
    const std::vector<std::string> texts = PressAndAnswer(IDC_NEXT_KEY_CREATE);
    EXPECT_TRUE(Holds(texts, "ショートカットの書き込みに失敗しました。To[" + expectedPath + "]"))
        << (texts.empty() ? "" : texts.back());
    if (c.folderUnderAFile) {
      EXPECT_FALSE(RemoveEnabled());
    } else {
      // The shortcut of before keeps its key and name.
      ASSERT_TRUE(ReadLink(Menu(kEnglishLink)).has_value());
      EXPECT_EQ(ReadLink(Menu(kEnglishLink))->key, kCtrlAltM);
      EXPECT_TRUE(::GetFileAttributesA(Menu(kJapaneseLink).c_str()) & FILE_ATTRIBUTE_DIRECTORY);
      EXPECT_TRUE(RemoveEnabled());
    }
    CloseWith(IDCANCEL);
  }
}

}  // namespace
}  // namespace zel
