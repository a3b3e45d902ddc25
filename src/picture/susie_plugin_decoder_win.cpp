// The Susie plug-in decoder: loads the plug-ins of the folder one at a time (but those it is to
// leave out) and lets the first that accepts the picture decode it.
#include "picture/susie_plugin_decoder.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "picture/crashed_plugins.h"
#include "shared/system.h"
#include "win/library_search.h"
#include "win/susie_interface.h"
#include "win/unique_handle.h"

namespace zel {

namespace {

static_assert(sizeof(void*) == 4, "Susie plug-ins (*.spi) are 32-bit libraries");

using susie::GetPictureInfoProc;
using susie::GetPictureProc;
using susie::IsSupportedProc;
using susie::PictureInfo;

constexpr unsigned int kFromFile = 0;  // the first argument names a file on disk

// The decode is never cancelled. Some plug-ins call the progress callback without checking it
// for null, so they get one that always answers "go on".
int WINAPI KeepGoing(int, int, LONG) { return 0; }

// The entry points of one loaded plug-in; null when one is missing. GetPreview, which a plug-in
// need not export, has the form of GetPicture.
struct PluginEntries {
  IsSupportedProc isSupported = nullptr;
  GetPictureInfoProc getPictureInfo = nullptr;
  GetPictureProc getPicture = nullptr;
  GetPictureProc getPreview = nullptr;
};

// An exported function by name, as the type the interface declares for it.
template <typename Proc>
Proc EntryPoint(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

// Looks the three that every plug-in has up in this order and stops at the first one missing.
bool LookUpEntries(HMODULE module, PluginEntries* entries) {
  entries->isSupported = EntryPoint<IsSupportedProc>(module, "IsSupported");
  if (entries->isSupported == nullptr) return false;
  entries->getPictureInfo = EntryPoint<GetPictureInfoProc>(module, "GetPictureInfo");
  if (entries->getPictureInfo == nullptr) return false;
  entries->getPicture = EntryPoint<GetPictureProc>(module, "GetPicture");
  return entries->getPicture != nullptr;
}

// The two blocks of a successful GetPicture or GetPreview, ours to free; both empty when the call
// failed (what it left in the handles then is not ours) or reported success without both.
bool TakeBlocks(int result, HLOCAL infoHandle, HLOCAL pixelHandle, win::UniqueLocalMemory* info,
                win::UniqueLocalMemory* pixels) {
  if (result != 0) return false;
  info->Reset(infoHandle);
  pixels->Reset(pixelHandle);
  if (*info && *pixels) return true;
  info->Reset();  // "success" without a picture
  pixels->Reset();
  return false;
}

ByteBlock BlockOf(const win::CLocalLockGuard& lock) {
  ByteBlock block;
  if (lock.Data() != nullptr) {
    block.data = static_cast<const std::uint8_t*>(lock.Data());
    block.size = lock.Size();
  }
  return block;
}

// Asks one plug-in, loaded for this call only: true when it decoded the picture, whose blocks
// went to sink while they were locked.
bool AskPlugin(const std::string& pluginPath, const std::string& picture, const std::vector<char>& head,
               PictureWanted wanted, const PluginAsking& asking, const IPictureDecoder::BlockSink& sink) {
  win::UniqueModule module(win::LoadPluginLibrary(pluginPath));
  if (!module) return false;
  PluginEntries entries;
  if (!LookUpEntries(module.Get(), &entries)) return false;
  if (asking.loaded) asking.loaded();

  // A writable copy of the path, as the interface declares it.
  std::vector<char> path(picture.begin(), picture.end());
  path.push_back('\0');
  if (entries.isSupported(path.data(), static_cast<DWORD>(reinterpret_cast<DWORD_PTR>(head.data()))) == 0) return false;

  win::UniqueLocalMemory infoMemory;
  win::UniqueLocalMemory pixelMemory;
  bool decoded = false;
  if (wanted == PictureWanted::kPreview) {
    // A preview is asked for straight after IsSupported: GetPictureInfo, which only checks the
    // picture here, can cost a plug-in as much as the whole decode (WIC under Wine decodes a
    // JPEG to tell its size), and a camera's thumbnail comes in a fraction of that.
    entries.getPreview = EntryPoint<GetPictureProc>(module.Get(), "GetPreview");
    if (entries.getPreview != nullptr) {
      HLOCAL infoHandle = nullptr;
      HLOCAL pixelHandle = nullptr;
      const int result = entries.getPreview(path.data(), 0, kFromFile, &infoHandle, &pixelHandle, KeepGoing, 0);
      decoded = TakeBlocks(result, infoHandle, pixelHandle, &infoMemory, &pixelMemory);
    }
  }
  if (!decoded) {  // the picture itself, also where the preview is missing or failed
    PictureInfo info;
    std::memset(&info, 0, sizeof info);
    const int infoResult = entries.getPictureInfo(path.data(), 0, kFromFile, &info);
    win::UniqueLocalMemory infoText(info.hInfo);  // not used, but ours to free
    if (infoResult != 0) return false;

    HLOCAL infoHandle = nullptr;
    HLOCAL pixelHandle = nullptr;
    const int result = entries.getPicture(path.data(), 0, kFromFile, &infoHandle, &pixelHandle, KeepGoing, 0);
    if (!TakeBlocks(result, infoHandle, pixelHandle, &infoMemory, &pixelMemory)) return false;
  }

  {
    const win::CLocalLockGuard infoLock(infoMemory.Get());
    const win::CLocalLockGuard pixelLock(pixelMemory.Get());
    sink(BlockOf(infoLock), BlockOf(pixelLock));
  }
  // Unlocked; the memory is freed before the library is unloaded.
  infoMemory.Reset();
  pixelMemory.Reset();
  return true;
}

// The longest text taken of one GetPluginInfo number; a plug-in that splits a long pair splits it
// at the buffer it is given.
constexpr int kInfoTextBytes = 1024;

// The GetPluginInfo texts of one plug-in, loaded for this call only, from number 0 on up to the
// first it does not answer; false when it does not load or lacks GetPluginInfo.
bool ReadInfoTexts(const std::string& pluginPath, const PluginAsking& asking, std::vector<std::string>* texts) {
  win::UniqueModule module(win::LoadPluginLibrary(pluginPath));
  if (!module) return false;
  const auto getPluginInfo = EntryPoint<susie::GetPluginInfoProc>(module.Get(), "GetPluginInfo");
  if (getPluginInfo == nullptr) return false;
  if (asking.loaded) asking.loaded();
  std::vector<char> buffer(kInfoTextBytes + 1);
  for (int number = 0; number < kMaxPluginInfoNumbers; ++number) {
    std::fill(buffer.begin(), buffer.end(), '\0');
    const int length = getPluginInfo(number, buffer.data(), kInfoTextBytes);
    if (length <= 0) break;
    // What the plug-in wrote, whatever length it claims.
    texts->push_back(std::string(buffer.data(), ::strnlen(buffer.data(), kInfoTextBytes)));
  }
  return true;
}

}  // namespace

std::vector<PluginPatterns> CollectDeclaredPatterns(ISystem& system, const std::string& pluginFolder,
                                                    const PluginAsking& asking) {
  std::vector<PluginPatterns> plugins;
  for (const std::string& plugin : ListPluginFiles(system, pluginFolder)) {
    if (std::find(asking.leftOut.begin(), asking.leftOut.end(), plugin) != asking.leftOut.end()) continue;
    if (asking.asking) asking.asking(plugin);
    std::vector<std::string> texts;
    const bool loaded = ReadInfoTexts(pluginFolder + plugin, asking, &texts);
    if (asking.asking) asking.asking(std::string());
    if (loaded) plugins.push_back({plugin, PairsFromInfoTexts(texts)});
  }
  return plugins;
}

bool CSusiePluginDecoder::DecodeAsking(const std::string& picture, const std::vector<char>& head,
                                       const std::string& pluginFolder, const PluginAsking& asking,
                                       const BlockSink& sink) {
  for (const std::string& plugin : ListPluginFiles(m_system, pluginFolder)) {
    if (std::find(asking.leftOut.begin(), asking.leftOut.end(), plugin) != asking.leftOut.end()) continue;
    if (asking.asking) asking.asking(plugin);
    const bool decoded = AskPlugin(pluginFolder + plugin, picture, head, m_wanted, asking, sink);
    if (asking.asking) asking.asking(std::string());
    if (decoded) return true;
  }
  return false;
}

}  // namespace zel
