// A stand-in for the plug-in decoder in native tests: by default no plug-in decodes anything (as
// on a machine without plug-ins); with decodes set, it hands back the blocks the test gave it.
// Every request is kept so a test can see what the decoder was shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture_decoder.h"

namespace zel::testing {

class CFakePictureDecoder : public IPictureDecoder {
 public:
  struct Request {
    std::string picture;
    std::vector<char> head;
    std::string pluginFolder;
  };

  bool Decode(const std::string& picture, const std::vector<char>& head, const std::string& pluginFolder,
              const BlockSink& sink) override {
    requests.push_back({picture, head, pluginFolder});
    if (!decodes) return false;
    sink({reinterpret_cast<const std::uint8_t*>(info.data()), info.size()},
         {reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size()});
    return true;
  }

  bool decodes = false;
  std::string info;    // the information block handed back
  std::string pixels;  // the pixel block handed back
  std::vector<Request> requests;
};

}  // namespace zel::testing
