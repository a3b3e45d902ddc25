// What the converter asks of a picture decoder: the picture's information and pixel blocks, made
// by the first plug-in of a folder that accepts the picture. Window-free; the Windows programs
// give the converter CSusiePluginDecoder; where no plug-in can be reached (the fuzz targets, the
// benchmarks) it is given CNoPluginDecoder, native tests a stand-in that records what it was asked.
// What a plug-in decoder asks the plug-ins for is chosen when it is made (PictureWanted): the
// changer wants the picture itself, the editor's thumbnails a preview where a plug-in has one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "picture/in_memory_bitmap.h"

namespace zel {

// What a decode asks a plug-in for.
enum class PictureWanted {
  kPicture,  // the picture itself (GetPicture)
  kPreview,  // the plug-in's small picture for display (GetPreview, where it exports one), else
             // the picture itself: when GetPreview is missing, not implemented (-1) or fails
};

class IPictureDecoder {
 public:
  virtual ~IPictureDecoder() = default;

  // Receives the decoded blocks. They belong to the decoder and stay valid only during the call
  // (a plug-in's memory is freed before its library is unloaded).
  using BlockSink = std::function<void(ByteBlock info, ByteBlock pixels)>;

  // Lets the plug-ins in pluginFolder (ending with "\") look at the picture, whose first bytes
  // are head (the file's bytes, then zeros), and hands the blocks of the first one that decodes
  // it to sink, once. False when none decoded it (sink is not called then).
  virtual bool Decode(const std::string& picture, const std::vector<char>& head, const std::string& pluginFolder,
                      const BlockSink& sink) = 0;
};

// A decoder for a build that reaches no plug-ins: nothing that is no bitmap decodes.
class CNoPluginDecoder : public IPictureDecoder {
 public:
  bool Decode(const std::string&, const std::vector<char>&, const std::string&, const BlockSink&) override {
    return false;
  }
};

}  // namespace zel
