#include "wic_plugin/installed_decoders_win.h"

#include <windows.h>
#include <mfapi.h>
#include <mfobjects.h>
#include <wincodec.h>

#include <memory>
#include <new>
#include <string>

#include "win/com_ptr.h"
#include "win/scoped_com_init.h"
#include "win/unique_handle.h"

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

// The system's HEIF decoder (the "HEIF Image Extensions"), and what Media Foundation knows the video
// decoders it builds on by; written out here so that the plug-in links no Media Foundation library.
const GUID kHeifDecoder = {0xe9a4a80a, 0x44fe, 0x4de4, {0x89, 0x71, 0x71, 0x50, 0xb1, 0x0a, 0x51, 0x99}};
const GUID kVideoDecoderCategory = {0xd6c02d4b, 0x6833, 0x45b4, {0x97, 0x1a, 0x05, 0xa4, 0xb0, 0x4b, 0xab, 0x91}};
const GUID kVideoMajorType = {0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
const GUID kHevcSubtype = {0x43564548, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};  // 'HEVC'
const GUID kAv1Subtype = {0x31305641, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};   // 'AV01'

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
constexpr DWORD LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x00000800;
#endif

using MftEnumExProc = HRESULT(WINAPI*)(GUID, UINT32, const MFT_REGISTER_TYPE_INFO*, const MFT_REGISTER_TYPE_INFO*,
                                       IMFActivate***, UINT32*);

// Media Foundation from the system folder only; where the system does not know the flag (an
// unpatched Windows 7), by its full path there.
zel::win::UniqueModule LoadMediaFoundation() {
  HMODULE module = ::LoadLibraryExW(L"mfplat.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER) {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
      module = ::LoadLibraryW((std::wstring(folder, length) + L"\\mfplat.dll").c_str());
    }
  }
  return zel::win::UniqueModule(module);
}

// True when Media Foundation lists a video decoder for the subtype (hardware ones included).
bool HasVideoDecoder(MftEnumExProc enumerate, const GUID& subtype) {
  const MFT_REGISTER_TYPE_INFO input = {kVideoMajorType, subtype};
  IMFActivate** activates = nullptr;
  UINT32 count = 0;
  const HRESULT result = enumerate(kVideoDecoderCategory,
                                   MFT_ENUM_FLAG_SYNCMFT | MFT_ENUM_FLAG_ASYNCMFT | MFT_ENUM_FLAG_HARDWARE |
                                       MFT_ENUM_FLAG_SORTANDFILTER,
                                   &input, nullptr, &activates, &count);
  if (activates != nullptr) {
    for (UINT32 i = 0; i < count; ++i) {
      if (activates[i] != nullptr) activates[i]->Release();
    }
    ::CoTaskMemFree(activates);
  }
  return SUCCEEDED(result) && count > 0;
}

// Which of the HEIF decoder's video decoders are installed. Without Media Foundation (Windows N
// editions lacking the Media Feature Pack) neither is usable. Media Foundation is unloaded again, so
// nothing stays loaded that the host did not have.
HeifVideoDecoders InstalledHeifVideoDecoders() {
  HeifVideoDecoders video = {false, false};
  const zel::win::UniqueModule module = LoadMediaFoundation();
  if (!module) return video;
  const MftEnumExProc enumerate =
      reinterpret_cast<MftEnumExProc>(reinterpret_cast<void (*)()>(::GetProcAddress(module.Get(), "MFTEnumEx")));
  if (enumerate == nullptr) return video;
  video.hevc = HasVideoDecoder(enumerate, kHevcSubtype);
  video.av1 = HasVideoDecoder(enumerate, kAv1Subtype);
  return video;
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
  // Asked at the first HEIF decoder of the gathering only.
  bool videoAsked = false;
  HeifVideoDecoders video = {false, false};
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
      // The HEIF decoder is registered with the imaging component whether or not the video decoders
      // it needs are installed; it is declared with what it can decode here, or not at all.
      CLSID clsid;
      if (SUCCEEDED(info->GetCLSID(&clsid)) && ::IsEqualGUID(clsid, kHeifDecoder)) {
        if (!videoAsked) {
          video = InstalledHeifVideoDecoders();
          videoAsked = true;
        }
        if (!NarrowHeifDecoder(video, &decoder)) continue;
      }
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
