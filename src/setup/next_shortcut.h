// The shortcut that starts ZEL_NEXT.exe (the next picture now) by a key: one shortcut file in the
// user's Start menu programs folder, which is the only place the key is kept. The shell starts a
// shortcut of the Start menu by its key from anywhere, so nothing stays resident for it.
//
// What the settings dialog decides about the shortcuts found there is window-free (this file and
// next_shortcut.cpp, tested natively); finding the folder, reading and writing the shortcut files
// is the Windows build's part (next_shortcut_win.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel {

class IEditorTexts;

// A shortcut key as the hot-key control and a shell link both hold it: the virtual key in the
// low byte, the modifier flags in the high byte (kKeyShift, kKeyControl, kKeyAlt, kKeyExtended).
// 0 is no key.
using ShortcutKey = std::uint16_t;
constexpr std::uint8_t kKeyShift = 0x01;
constexpr std::uint8_t kKeyControl = 0x02;
constexpr std::uint8_t kKeyAlt = 0x04;
constexpr std::uint8_t kKeyExtended = 0x08;

// The command the shortcut starts, beside the editor in the Zelmora folder.
constexpr wchar_t kNextCommandFile[] = L"ZEL_NEXT.exe";

// How far the look through the programs folder goes: folders this deep below it (the folder
// itself is depth 0), and at most this many shortcut files read, so a huge or looping Start menu
// still opens the dialog at once.
constexpr int kShortcutSearchDepth = 4;
constexpr std::size_t kShortcutSearchLimit = 1000;

// One shortcut file found in the programs folder or below it.
struct FoundShortcut {
  std::wstring relativePath;      // from the programs folder, with its ".lnk": "Tools\\Editor.lnk"
  bool targetsNextCommand = false;  // its target is ZEL_NEXT.exe of this Zelmora folder
  ShortcutKey key = 0;
};

// Whether two keys are the same keystroke: the extended flag, which only tells which of two
// alike keys was pressed to record the key, does not count.
bool SameShortcutKey(ShortcutKey a, ShortcutKey b);

// Whether a file name is a shortcut's (ends in ".lnk", in any case).
bool IsShortcutFileName(const std::wstring& name);
// The shortcut as a message names it: its path below the programs folder without ".lnk".
std::wstring ShownShortcutName(const std::wstring& relativePath);
// The file name of the editor's shortcut for the shown name (IDS_NEXT_SHORTCUT_NAME).
std::wstring ShortcutFileName(const std::wstring& shownName);

// The editor's own shortcuts: those directly in the programs folder whose target is this
// folder's ZEL_NEXT.exe, whatever language named them. Their relative paths, in found order.
std::vector<std::wstring> OwnShortcuts(const std::vector<FoundShortcut>& found);

// The key the dialog shows when it opens: that of the own shortcut named fileName if there is
// one, else that of the first own shortcut; nothing when there is no own shortcut.
std::optional<ShortcutKey> StoredShortcutKey(const std::vector<FoundShortcut>& found, const std::wstring& fileName);

// The shortcut (relative path) that already has key, when it is none of the editor's own ones;
// nothing for no key or a key no other shortcut has. Another shortcut to ZEL_NEXT.exe of this
// folder, made by the user somewhere below, starts the same command and is no clash.
std::optional<std::wstring> ShortcutUsingKey(const std::vector<FoundShortcut>& found, ShortcutKey key);

// What creating or updating writes: the shortcut fileName directly in the programs folder, and
// once that is written, the own shortcuts of other names (an earlier one in the other language)
// removed, so one shortcut holds the key.
struct ShortcutWritePlan {
  std::wstring write;
  std::vector<std::wstring> removeAfter;
};
ShortcutWritePlan PlanShortcutWrite(const std::vector<FoundShortcut>& found, const std::wstring& fileName);

// How a button of the row went, and the message the dialog shows for it.
enum class ShortcutChange {
  kCreated,       // written with its key (detail: the shortcut's shown name)
  kCreatedWithoutKey,  // written with no key chosen, to be opened (detail: its shown name)
  kRemoved,       // the own shortcuts removed (detail: the programs folder)
  kKeyInUse,      // nothing written: another shortcut has the key (detail: its shown name)
  kWriteFailed,   // nothing changed: the folder or the file could not be written (detail: the path)
  kRemoveFailed,  // a shortcut could not be removed (detail: its path)
  kNoFolder,      // the system names no Start menu programs folder
};
struct ShortcutChangeResult {
  ShortcutChange outcome = ShortcutChange::kNoFolder;
  std::wstring detail;
};
// The message for a change, in the language of texts.
std::wstring ShortcutChangeMessage(const IEditorTexts& texts, const ShortcutChangeResult& result);
// Whether the message is a failure's (shown with the warning icon).
bool IsShortcutFailure(ShortcutChange outcome);

// The Windows build's part (next_shortcut_win.cpp). Each runs COM for its own length.
// The state the dialog opens with: whether an own shortcut exists, and its key.
struct NextShortcutState {
  bool exists = false;
  ShortcutKey key = 0;
};
NextShortcutState ReadNextShortcut(const std::wstring& fileName);
// Writes (creates or updates) the shortcut fileName with key, unless another shortcut has the key.
ShortcutChangeResult SaveNextShortcut(const std::wstring& fileName, ShortcutKey key, const std::wstring& comment);
// Removes every own shortcut.
ShortcutChangeResult RemoveNextShortcuts();

}  // namespace zel
