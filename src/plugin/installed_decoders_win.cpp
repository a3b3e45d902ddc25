#include "plugin/installed_decoders_win.h"

#include <windows.h>
#include <wincodec.h>

#include <memory>
#include <new>
#include <string>

#include "win/com_ptr.h"
#include "win/scoped_com_init.h"

namespace zel::plugin {

namespace {

using zel::win::CComPtr;

// Longest text asked of a decoder (its name, its extension list), and the most bytes its patterns
// may take: far beyond any real registration.
constexpr UINT kMaxTextCharacters = 4096;
constexpr UINT kMaxPatternBytes = 1024 * 1024;

// Gathered once for the life of the loaded library; a failed gathering is tried again.
INIT_ONCE g_gathered = INIT_ONCE_STATIC_INIT;
std::vector<InstalledDecoder> g_decoders;

// A wide text in the code page the host reads; characters it has no letter for become '?'.
std::string Narrow(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &narrow[0], length, nullptr, nullptr);
  return narrow;
}

// One of the component's texts (GetFriendlyName, GetFileExtensions), empty when it has none or an
// unreasonably long one.
template <typename Info, typename Getter>
std::string ComponentText(Info* info, Getter getter) {
  UINT needed = 0;
  if (FAILED((info->*getter)(0, nullptr, &needed)) || needed == 0 || needed > kMaxTextCharacters) return std::string();
  std::wstring text(needed, L'\0');
  UINT actual = 0;
  if (FAILED((info->*getter)(needed, &text[0], &actual)) || actual == 0 || actual > needed) return std::string();
  text.resize(actual - 1);  // the count includes the terminating zero
  const std::size_t end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return Narrow(text);
}

// The decoder's signature patterns, as many as the bounds allow.
std::vector<BytePattern> Patterns(IWICBitmapDecoderInfo* info) {
  std::vector<BytePattern> patterns;
  UINT count = 0, bytes = 0;
  if (FAILED(info->GetPatterns(0, nullptr, &count, &bytes)) || count == 0 || bytes == 0 || bytes > kMaxPatternBytes ||
      bytes < count * sizeof(WICBitmapPattern)) {
    return patterns;
  }
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[bytes]);
  if (block == nullptr) return patterns;
  UINT actualBytes = 0;
  if (FAILED(info->GetPatterns(bytes, reinterpret_cast<WICBitmapPattern*>(block.get()), &count, &actualBytes))) {
    return patterns;
  }
  if (count * sizeof(WICBitmapPattern) > bytes) return patterns;
  // The entries' bytes and masks lie in the block on Windows and in the component's own storage
  // under Wine; either way they are the component's to keep valid while it lives.
  const WICBitmapPattern* entries = reinterpret_cast<const WICBitmapPattern*>(block.get());
  for (UINT i = 0; i < count && patterns.size() < kMaxPatternsPerDecoder; ++i) {
    const WICBitmapPattern& entry = entries[i];
    if (entry.Length == 0 || entry.Length > kMaxPatternLength) continue;
    if (entry.Pattern == nullptr || entry.Mask == nullptr) continue;
    BytePattern pattern;
    pattern.position = entry.Position.QuadPart;
    pattern.bytes.assign(reinterpret_cast<const char*>(entry.Pattern), entry.Length);
    pattern.mask.assign(reinterpret_cast<const char*>(entry.Mask), entry.Length);
    pattern.fromEnd = entry.EndOfStream != FALSE;
    patterns.push_back(pattern);
  }
  return patterns;
}

BOOL CALLBACK GatherDecoders(PINIT_ONCE, PVOID, PVOID*) {
  zel::win::CScopedComInit com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (!com.Usable()) return FALSE;
  CComPtr<IWICImagingFactory> factory;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out())))) {
    return FALSE;
  }
  CComPtr<IEnumUnknown> items;
  if (FAILED(factory->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault, items.Out()))) return FALSE;
  std::vector<InstalledDecoder> decoders;
  try {
    while (decoders.size() < kMaxInstalledDecoders) {
      CComPtr<IUnknown> item;
      ULONG fetched = 0;
      if (items->Next(1, item.Out(), &fetched) != S_OK || fetched != 1) break;
      CComPtr<IWICBitmapDecoderInfo> info;
      if (FAILED(item->QueryInterface(IID_IWICBitmapDecoderInfo, reinterpret_cast<void**>(info.Out())))) continue;
      InstalledDecoder decoder;
      decoder.name = ComponentText(info.Get(), &IWICBitmapDecoderInfo::GetFriendlyName);
      decoder.extensions = ComponentText(info.Get(), &IWICBitmapDecoderInfo::GetFileExtensions);
      decoder.patterns = Patterns(info.Get());
      decoders.push_back(std::move(decoder));
    }
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  g_decoders = std::move(decoders);
  return TRUE;
}

}  // namespace

const std::vector<InstalledDecoder>* InstalledDecoders() {
  if (!::InitOnceExecuteOnce(&g_gathered, GatherDecoders, nullptr, nullptr)) return nullptr;
  return &g_decoders;
}

}  // namespace zel::plugin
