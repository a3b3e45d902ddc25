// The programs' texts and dialog templates from their resources, in the language of the user
// interface. Every dialog and string is there twice, in Japanese (0x0411) and in English (0x0409),
// and none is neutral. The language is Japanese when the user's UI language is Japanese and
// English otherwise; it is chosen once, and every resource is then found in it explicitly
// (FindResourceEx), since the system's own search cannot be steered under every system.
//
// The texts come in wide characters, which the code page cannot spoil; LoadResourceText gives
// the same text in the multibyte code page for the callers that work in it (names of registry
// values, which are plain ASCII in both languages).
#pragma once

#include <windows.h>

#include <string>

namespace zel::win {

// The two languages of the programs' resources.
constexpr LANGID kJapaneseResources = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
constexpr LANGID kEnglishResources = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The resource language for a UI language: Japanese for any Japanese one, English for all others.
LANGID ResourceLanguageFor(LANGID uiLanguage);
// The language the program's resources are taken in: ResourceLanguageFor the user's default UI
// language, asked once.
LANGID ResourceLanguage();

// The string with this id in the resource language; empty when there is none.
std::wstring LoadResourceTextW(UINT id);
// The same in the multibyte code page of the system; characters the code page lacks become '?'.
std::string LoadResourceText(UINT id);

// The dialog template with this id in the resource language, for the *Indirect* dialog calls;
// null when the program has none. It stays valid for the life of the module.
const DLGTEMPLATE* FindDialogTemplate(int id);

}  // namespace zel::win
