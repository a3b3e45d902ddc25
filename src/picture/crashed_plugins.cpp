// The plug-ins left out after crashes, and the folder listing they are named from.
#include "picture/crashed_plugins.h"

#include <algorithm>
#include <utility>

#include "picture/decoder_handover.h"
#include "shared/file_list.h"

namespace zel {

std::vector<std::string> ListPluginFiles(ISystem& system, const std::string& pluginFolder) {
  CFileList plugins(system);
  plugins.Search({"*.spi", ""}, pluginFolder);
  std::vector<std::string> names;
  for (CFileItem* item = plugins.GetFirst(); item != nullptr; item = plugins.GetNext()) {
    names.push_back(item->GetPath().substr(pluginFolder.size()));  // the list's paths are folder + name
  }
  return names;
}

const std::vector<std::string>& CCrashedPlugins::Begin(const std::string& picture, const std::string& pluginFolder) {
  if (picture != m_strPicture || pluginFolder != m_strFolder) {
    m_strPicture = picture;
    m_strFolder = pluginFolder;
    m_leftOut.clear();
  }
  return m_leftOut;
}

bool CCrashedPlugins::IsLeftOut(const std::string& plugin) const {
  return std::find(m_leftOut.begin(), m_leftOut.end(), plugin) != m_leftOut.end();
}

bool CCrashedPlugins::Crashed(const std::string& crashed, const std::vector<std::string>& folderPlugins) {
  // A name the folder does not list is none the decoder process can have asked (it may have been
  // written by the plug-in itself); one already left out was not asked.
  if (crashed.empty() || IsLeftOut(crashed) ||
      std::find(folderPlugins.begin(), folderPlugins.end(), crashed) == folderPlugins.end()) {
    return false;
  }
  std::vector<std::string> leftOut = m_leftOut;
  leftOut.push_back(crashed);
  if (!NameListFits(leftOut, DecoderHandover::kLeftOutBytes)) return false;
  m_leftOut = std::move(leftOut);
  // The plug-ins listed before the crashed one were asked and did not decode; another try is for
  // one listed after it.
  const auto after = std::find(folderPlugins.begin(), folderPlugins.end(), crashed) + 1;
  return std::any_of(after, folderPlugins.end(), [this](const std::string& plugin) { return !IsLeftOut(plugin); });
}

}  // namespace zel
