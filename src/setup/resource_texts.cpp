/*
 * Hands string ids to the resource loader and stored code-page bytes to the wide-text conversion,
 * keeping neither.
 */
#include "setup/resource_texts.h"

#include "win/code_page_path.h"
#include "win/resource_text.h"

namespace zel {

std::wstring CResourceTexts::Text(int id) const { return win::LoadResourceTextW(static_cast<UINT>(id)); }

std::wstring CResourceTexts::Shown(const std::string& stored) const { return win::FromCodePage(stored); }

}  // namespace zel
