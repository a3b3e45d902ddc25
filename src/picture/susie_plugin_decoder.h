// Decodes a picture that is no bitmap with the first Susie plug-in of the plug-in folder that
// accepts it, one plug-in library loaded at a time. Windows only (plug-ins are 32-bit libraries).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "picture/declared_patterns.h"
#include "picture/picture_decoder.h"

namespace zel {

class ISystem;

// Which plug-ins a decode passes over, and whom it tells which plug-in it is asking.
struct PluginAsking {
  // File names of plug-ins in the folder (as it lists them) that are not loaded at all.
  std::vector<std::string> leftOut;
  // Called with a plug-in's file name before it is loaded, and with "" once it is unloaded.
  std::function<void(const std::string& plugin)> asking;
  // Called once a plug-in's library (and every library it imports) is loaded, before any of its
  // functions is called: the decoder process sets COM up there for a plug-in that uses it.
  std::function<void()> loaded;
};

// The pairs every plug-in of pluginFolder (ending with "\") declares in GetPluginInfo, in the
// order the folder lists them, but those asking leaves out; each is loaded for its own question
// only and named to asking before it is loaded. A library that does not load or lacks
// GetPluginInfo declares nothing and is not listed. To be called in the decoder process only.
std::vector<PluginPatterns> CollectDeclaredPatterns(ISystem& system, const std::string& pluginFolder,
                                                    const PluginAsking& asking);

class CSusiePluginDecoder : public IPictureDecoder {
 public:
  // The plug-in folder is listed through system; wanted says whether a plug-in is asked for its
  // preview first.
  explicit CSusiePluginDecoder(ISystem& system, PictureWanted wanted = PictureWanted::kPicture)
      : m_system(system), m_wanted(wanted) {}

  // Asks the folder's *.spi files in the order the file system lists them, each loaded by its full
  // path so that the libraries it ships beside itself are found: a library that does
  // not load or lacks one of IsSupported, GetPictureInfo and GetPicture is passed over, and so is
  // one that declines the picture, fails, or reports success without both blocks. The blocks of
  // the first that decodes go to sink while they are locked; they are freed, and the library is
  // unloaded, before this returns. With PictureWanted::kPreview a plug-in that accepted the
  // picture is asked for GetPreview next, where it exports it, and for GetPictureInfo and
  // GetPicture as above when that answers anything but success with both blocks; the first that
  // decodes either way counts.
  bool Decode(const std::string& picture, const std::vector<char>& head, const std::string& pluginFolder,
              const BlockSink& sink) override {
    return DecodeAsking(picture, head, pluginFolder, PluginAsking{}, sink);
  }
  // The same, passing over the plug-ins asking leaves out and telling it which one is asked.
  bool DecodeAsking(const std::string& picture, const std::vector<char>& head, const std::string& pluginFolder,
                    const PluginAsking& asking, const BlockSink& sink);

 private:
  ISystem& m_system;
  PictureWanted m_wanted;
};

}  // namespace zel
