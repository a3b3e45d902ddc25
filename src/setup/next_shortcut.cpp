/*
 * Works on a list of shortcuts already read and turns it into decisions: which key to show,
 * whether a key clashes, what to write and what to remove. IsOwn decides which shortcuts give the
 * shown key and may be removed, while the clash check passes over every shortcut to the command,
 * wherever it lies. A save asks ShortcutUsingKey first, then follows PlanShortcutWrite, and
 * ShortcutChangeMessage words the outcome.
 */
#include "setup/next_shortcut.h"

#include "setup/editor_texts.h"
#include "setup/resource.h"

namespace zel {

namespace {

constexpr wchar_t kShortcutExtension[] = L".lnk";
// The length of kShortcutExtension without its terminating null; names are cut by this count, so
// the two must change together.
constexpr std::size_t kExtensionLength = 4;

// Folds only A to Z, whatever the locale; any other letter must match exactly.
wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Directly in the programs folder: no separator in its relative path.
bool IsInFolderItself(const std::wstring& relativePath) {
  return relativePath.find(L'\\') == std::wstring::npos && relativePath.find(L'/') == std::wstring::npos;
}

bool IsOwn(const FoundShortcut& shortcut) {
  return shortcut.targetsNextCommand && IsInFolderItself(shortcut.relativePath);
}

// File names compare as Windows compares them for the letters a shortcut's name has here.
bool SameFileName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool SameShortcutKey(ShortcutKey a, ShortcutKey b) {
  // The flags sit in the high byte, so 0x08 becomes 0x0800: 0x0A41 and 0x0241 count as the same
  // key.
  constexpr ShortcutKey kExtendedBit = static_cast<ShortcutKey>(kKeyExtended) << 8;
  return (a & ~kExtendedBit) == (b & ~kExtendedBit);
}

bool IsShortcutFileName(const std::wstring& name) {
  // A bare ".lnk" has no name before the extension and is refused; this also keeps the subtraction
  // below from wrapping.
  if (name.size() <= kExtensionLength) return false;
  return SameFileName(name.substr(name.size() - kExtensionLength), kShortcutExtension);
}

std::wstring ShownShortcutName(const std::wstring& relativePath) {
  return IsShortcutFileName(relativePath) ? relativePath.substr(0, relativePath.size() - kExtensionLength)
                                          : relativePath;
}

std::wstring ShortcutFileName(const std::wstring& shownName) { return shownName + kShortcutExtension; }

std::vector<std::wstring> OwnShortcuts(const std::vector<FoundShortcut>& found) {
  std::vector<std::wstring> own;
  for (const FoundShortcut& shortcut : found) {
    if (IsOwn(shortcut)) own.push_back(shortcut.relativePath);
  }
  return own;
}

std::optional<ShortcutKey> StoredShortcutKey(const std::vector<FoundShortcut>& found, const std::wstring& fileName) {
  std::optional<ShortcutKey> first;
  for (const FoundShortcut& shortcut : found) {
    if (!IsOwn(shortcut)) continue;
    // A match by name wins even when its key is 0, so a result of 0 means a shortcut without a
    // key, not a missing one.
    if (SameFileName(shortcut.relativePath, fileName)) return shortcut.key;
    if (!first.has_value()) first = shortcut.key;
  }
  return first;
}

std::optional<std::wstring> ShortcutUsingKey(const std::vector<FoundShortcut>& found, ShortcutKey key) {
  if (key == 0) return std::nullopt;
  for (const FoundShortcut& shortcut : found) {
    if (shortcut.targetsNextCommand) continue;
    // Shortcuts without a key are passed over.
    if (shortcut.key != 0 && SameShortcutKey(shortcut.key, key)) return shortcut.relativePath;
  }
  return std::nullopt;
}

ShortcutWritePlan PlanShortcutWrite(const std::vector<FoundShortcut>& found, const std::wstring& fileName) {
  ShortcutWritePlan plan;
  plan.write = fileName;
  for (const std::wstring& own : OwnShortcuts(found)) {
    // A name differing only in case is the file just written, so removing it would delete the new
    // shortcut.
    if (!SameFileName(own, fileName)) plan.removeAfter.push_back(own);
  }
  return plan;
}

bool IsShortcutFailure(ShortcutChange outcome) {
  // An outcome not listed here counts as a failure.
  return outcome != ShortcutChange::kCreated && outcome != ShortcutChange::kCreatedWithoutKey &&
         outcome != ShortcutChange::kRemoved;
}

std::wstring ShortcutChangeMessage(const IEditorTexts& texts, const ShortcutChangeResult& result) {
  switch (result.outcome) {
    case ShortcutChange::kCreated:
      return texts.Text(IDS_NEXT_SHORTCUT_CREATED, {result.detail});
    case ShortcutChange::kCreatedWithoutKey:
      return texts.Text(IDS_NEXT_SHORTCUT_CREATED_WITHOUT_KEY, {result.detail});
    case ShortcutChange::kRemoved:
      return texts.Text(IDS_NEXT_SHORTCUT_REMOVED, {result.detail});
    case ShortcutChange::kKeyInUse:
      return texts.Text(IDS_NEXT_SHORTCUT_KEY_IN_USE, {result.detail});
    case ShortcutChange::kWriteFailed:
      return texts.Text(IDS_NEXT_SHORTCUT_WRITE_FAILED, {result.detail});
    case ShortcutChange::kRemoveFailed:
      return texts.Text(IDS_NEXT_SHORTCUT_REMOVE_FAILED, {result.detail});
    case ShortcutChange::kNoFolder:
      return texts.Text(IDS_NEXT_SHORTCUT_NO_FOLDER);
  }
  return std::wstring();
}

}  // namespace zel
