// Which plug-ins a decode leaves out because they crashed while they were asked about the
// picture. A decoder process that ends without an answer names the plug-in it was asking; the
// host then asks once more, in a new process, without it, and so on after every crash, until a
// plug-in decodes, none of the folder's plug-ins listed after the one that crashed is left to ask
// (those before it were asked and did not decode), or the record cannot name one more. Each try leaves out one more of the folder's plug-ins, so a decode makes at most as many
// tries as the folder has plug-ins. What crashed is kept for one picture and plug-in folder: a
// decode of another picture, or from another folder, forgets it. Window-free; the host is
// CIsolatedPluginDecoder.
#pragma once

#include <string>
#include <vector>

namespace zel {

class ISystem;

// The file names of the plug-ins (*.spi) in pluginFolder (ending with "\"), in the order the
// folder lists them, which is the order the plug-ins are asked in.
std::vector<std::string> ListPluginFiles(ISystem& system, const std::string& pluginFolder);

class CCrashedPlugins {
 public:
  // A decode of picture with the plug-ins of pluginFolder begins: the plug-ins it leaves out from
  // its first try on, those that crashed on this picture and folder before.
  const std::vector<std::string>& Begin(const std::string& picture, const std::string& pluginFolder);

  // A try of the decode begun last ended without an answer while the plug-in named crashed was
  // asked (empty when the decoder process named none); folderPlugins is what the folder lists
  // now. A name the folder lists that is not left out yet is left out from now on, where the
  // record can hold it. True when another try is due: the plug-in was left out now and the folder
  // lists a plug-in after it that is not left out.
  bool Crashed(const std::string& crashed, const std::vector<std::string>& folderPlugins);

  // The plug-ins the next try leaves out.
  const std::vector<std::string>& LeftOut() const { return m_leftOut; }

 private:
  bool IsLeftOut(const std::string& plugin) const;

  std::string m_strPicture;
  std::string m_strFolder;
  std::vector<std::string> m_leftOut;
};

}  // namespace zel
