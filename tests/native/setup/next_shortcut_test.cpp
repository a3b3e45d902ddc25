/*
 * Checks the logic behind a Start menu shortcut that shows the next picture, on plain lists of
 * found shortcuts instead of a real menu folder. The lists are built from three small helpers: a
 * packed key, and found entries whose target is the program's own command or something else. From
 * such a list the tests read back the stored key, look for another shortcut with the same key, and
 * plan which file to write and which to remove. The last tests cover file names and the messages,
 * whose texts come from the resource scripts in both languages.
 */
#include "setup/next_shortcut.h"

#include <gtest/gtest.h>

#include "setup/rc_texts.h"
#include "setup/resource.h"

namespace zel {
namespace {

// Packs a key with the modifiers in the high byte and the letter in the low byte, so 'N' (0x4E)
// leaves 0x4E below the modifier bits. The cast to an unsigned byte keeps a negative char from
// spreading ones into the modifiers.
constexpr ShortcutKey Key(std::uint8_t modifiers, char virtualKey) {
  return static_cast<ShortcutKey>((modifiers << 8) | static_cast<std::uint8_t>(virtualKey));
}
constexpr ShortcutKey kCtrlAltN = Key(kKeyControl | kKeyAlt, 'N');
constexpr ShortcutKey kCtrlAltM = Key(kKeyControl | kKeyAlt, 'M');

const std::wstring kJapaneseFile = L"Zelmora - \u6b21\u306e\u58c1\u7d19.lnk";  // Zelmora - 次の壁紙.lnk
const std::wstring kEnglishFile = L"Zelmora - next picture.lnk";

// The flag says whether the shortcut starts the program's own command; the file name alone does
// not decide that, as the cases with a foreign target or a subfolder show.
FoundShortcut Own(const std::wstring& path, ShortcutKey key) { return {path, true, key}; }
FoundShortcut Other(const std::wstring& path, ShortcutKey key) { return {path, false, key}; }

TEST(NextShortcut, TheKeyIsReadBackFromTheOwnShortcutWhateverLanguageNamedIt) {
  const struct {
    const char* name;
    std::vector<FoundShortcut> found;
    // Empty means no own shortcut was found, while 0 means one exists but has no key. The two must
    // stay apart.
    std::optional<ShortcutKey> key;  // for the English name
  } cases[] = {
      {"no shortcut", {}, std::nullopt},
      {"the shortcut of this language", {Other(L"Notepad.lnk", kCtrlAltM), Own(kEnglishFile, kCtrlAltN)}, kCtrlAltN},
      {"made in Japanese", {Own(kJapaneseFile, kCtrlAltN)}, kCtrlAltN},
      {"both: this language's wins", {Own(kJapaneseFile, kCtrlAltM), Own(kEnglishFile, kCtrlAltN)}, kCtrlAltN},
      {"its name in another case", {Own(L"ZELMORA - NEXT PICTURE.LNK", kCtrlAltN)}, kCtrlAltN},
      {"a shortcut without a key", {Own(kEnglishFile, 0)}, ShortcutKey{0}},
      {"another target under the name", {Other(kEnglishFile, kCtrlAltN)}, std::nullopt},
      {"the user's own in a subfolder", {Own(L"Tools\\" + kEnglishFile, kCtrlAltN)}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StoredShortcutKey(c.found, kEnglishFile), c.key);
    // An entry counts as own only with the own target and directly in the menu folder, so both
    // functions must agree on when there is none.
    EXPECT_EQ(OwnShortcuts(c.found).empty(), !c.key.has_value());
  }
}

// The extended bit is ignored in the comparison, and key 0 collides with nothing. Entries with the
// own target are skipped even in a subfolder.
TEST(NextShortcut, AKeyAnotherShortcutHasIsNamed) {
  const struct {
    const char* name;
    std::vector<FoundShortcut> found;
    ShortcutKey key;
    std::optional<std::wstring> user;
  } cases[] = {
      {"the same key in a subfolder", {Other(L"Notepad.lnk", kCtrlAltM), Other(L"Tools\\Editor.lnk", kCtrlAltN)},
       kCtrlAltN, L"Tools\\Editor.lnk"},
      {"recorded from the other of two alike keys",
       {Other(L"Editor.lnk", static_cast<ShortcutKey>(kCtrlAltN | (kKeyExtended << 8)))}, kCtrlAltN, L"Editor.lnk"},
      {"other modifiers", {Other(L"Editor.lnk", Key(kKeyControl | kKeyShift, 'N'))}, kCtrlAltN, std::nullopt},
      {"another letter", {Other(L"Editor.lnk", kCtrlAltM)}, kCtrlAltN, std::nullopt},
      {"no key chosen", {Other(L"Editor.lnk", 0)}, 0, std::nullopt},
      {"the own shortcut being updated", {Own(kEnglishFile, kCtrlAltN)}, kCtrlAltN, std::nullopt},
      {"the user's shortcut to the same command", {Own(L"Tools\\Next.lnk", kCtrlAltN)}, kCtrlAltN, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShortcutUsingKey(c.found, c.key), c.user);
  }
}

// The second entry differs from the name to write only in case, which on Windows is the same file;
// listing it for removal would delete the shortcut just written. The one in Tools stays because it
// is in a subfolder.
TEST(NextShortcut, WritingReplacesTheOwnShortcutOfTheOtherLanguage) {
  const std::vector<FoundShortcut> found = {Own(kJapaneseFile, kCtrlAltM), Own(L"zelmora - next picture.LNK", 0),
                                            Own(L"Tools\\Next.lnk", 0), Other(L"Notepad.lnk", 0)};
  const ShortcutWritePlan plan = PlanShortcutWrite(found, kEnglishFile);
  EXPECT_EQ(plan.write, kEnglishFile);
  EXPECT_EQ(plan.removeAfter, std::vector<std::wstring>{kJapaneseFile});
}

TEST(NextShortcut, FileNamesAndShownNames) {
  EXPECT_EQ(ShortcutFileName(L"Zelmora - next picture"), kEnglishFile);
  EXPECT_TRUE(IsShortcutFileName(L"a.LNK"));
  // An extension with no name before it does not count as a shortcut file.
  EXPECT_FALSE(IsShortcutFileName(L".lnk"));
  EXPECT_FALSE(IsShortcutFileName(L"a.lnk.txt"));
  EXPECT_EQ(ShownShortcutName(L"Tools\\Editor.lnk"), L"Tools\\Editor");
  EXPECT_EQ(ShownShortcutName(L"readme"), L"readme");
}

TEST(NextShortcut, MessagesInBothLanguagesNameTheShortcutOrThePath) {
  using testing::Cp932;
  using testing::RcLanguage;
  const struct {
    RcLanguage language;
    ShortcutChange outcome;
    const wchar_t* detail;
    const char* message;
    bool failure;
  } cases[] = {
      {RcLanguage::kJapanese, ShortcutChange::kKeyInUse, L"Tools\\Editor",
       "このキーはスタートメニューのショートカット「Tools\\Editor」が使っています。\n別のキーを選んでください。", true},
      {RcLanguage::kEnglish, ShortcutChange::kKeyInUse, L"Tools\\Editor",
       "This key is already used by the Start menu shortcut \"Tools\\Editor\".\nChoose another key.", true},
      {RcLanguage::kJapanese, ShortcutChange::kWriteFailed, L"C:\\menu\\x.lnk",
       "ショートカットの書き込みに失敗しました。To[C:\\menu\\x.lnk]", true},
      {RcLanguage::kEnglish, ShortcutChange::kWriteFailed, L"C:\\menu\\x.lnk",
       "The shortcut could not be written to [C:\\menu\\x.lnk].", true},
      {RcLanguage::kEnglish, ShortcutChange::kRemoveFailed, L"C:\\menu\\x.lnk",
       "The shortcut [C:\\menu\\x.lnk] could not be removed.", true},
      {RcLanguage::kJapanese, ShortcutChange::kNoFolder, L"", "スタートメニューのフォルダが見つかりません。", true},
      {RcLanguage::kJapanese, ShortcutChange::kCreated, L"Zelmora - \u6b21\u306e\u58c1\u7d19",
       "スタートメニューにショートカット「Zelmora - 次の壁紙」を作成しました。\nそのキーで次の壁紙に替わります。", false},
      {RcLanguage::kEnglish, ShortcutChange::kCreatedWithoutKey, L"Zelmora - next picture",
       "The Start menu shortcut \"Zelmora - next picture\" has been made without a key.\nOpening it shows the next picture.",
       false},
      {RcLanguage::kEnglish, ShortcutChange::kRemoved, L"", "The shortcut to the next picture has been removed.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const testing::CRcTexts texts(c.language);
    // The message is converted to CP932 because the expected narrow literals are compiled to it.
    EXPECT_EQ(Cp932(ShortcutChangeMessage(texts, {c.outcome, c.detail})), c.message);
    EXPECT_EQ(IsShortcutFailure(c.outcome), c.failure);
  }
  // The shortcut's name in the Start menu, in each language.
  EXPECT_EQ(ShortcutFileName(testing::CRcTexts(RcLanguage::kJapanese).Text(IDS_NEXT_SHORTCUT_NAME)), kJapaneseFile);
  // Ties the file name constants used above to the string table, so a renamed text fails here.
  EXPECT_EQ(ShortcutFileName(testing::CRcTexts(RcLanguage::kEnglish).Text(IDS_NEXT_SHORTCUT_NAME)), kEnglishFile);
}

}  // namespace
}  // namespace zel
