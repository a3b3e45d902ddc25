#include "setup/resource_texts.h"

#include "win/resource_text.h"

namespace zel {

std::string CResourceTexts::Text(int id) const { return win::LoadResourceText(static_cast<UINT>(id)); }

}  // namespace zel
