// The imaging decoders installed on the system, as the bundled plug-in declares and matches them:
// gathered from the imaging component's list of decoders at the first call that needs them (never
// while the library loads), and kept while the plug-in stays loaded, so a codec installed later is
// seen at its next load.
#pragma once

#include <vector>

#include "wic_plugin/declared_formats.h"

namespace zel::plugin {

// The installed decoders (the bitmap decoder among them, whose files the declaration leaves to the
// host), each with its friendly name, extensions and signature patterns, in the system's order; the
// HEIF decoder with only what the installed HEVC and AV1 video decoders let it decode, or left out
// when neither is installed (NarrowHeifDecoder). Null when the system's list cannot be had (it is
// asked again at the next call then). Sets up COM on the calling thread for the gathering only, and
// undoes exactly that; safe to call from several threads.
const std::vector<InstalledDecoder>* InstalledDecoders();

}  // namespace zel::plugin
