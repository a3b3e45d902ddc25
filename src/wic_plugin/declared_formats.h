// The formats the bundled image plug-in declares beyond its fixed list, worked out from what the
// system's installed imaging decoders say of themselves (their names, file extensions and
// signature patterns, gathered by the plug-in at its first need): the pairs of file patterns and
// type names that GetPluginInfo hands out, each fitted to the caller's buffer, and the match of a
// file's first bytes against a decoder's patterns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::plugin {

// One signature pattern of a decoder: where the bytes lie (counted from the start, or back from
// the end when fromEnd), the bytes and the mask they are compared under (a 0 bit of the mask is a
// bit that does not count). bytes and mask have the same length.
struct BytePattern {
  std::uint64_t position;
  std::string bytes;
  std::string mask;
  bool fromEnd;
};

// An installed decoder as the plug-in keeps it: its friendly name in the code page, its file
// extensions as the decoder lists them (".jxr;.hdp" or ".heic,.heif"), its signature patterns.
struct InstalledDecoder {
  std::string name;
  std::string extensions;
  std::vector<BytePattern> patterns;
};

// What the plug-in keeps of the installed decoders at most: enough for every codec pack there is,
// and a bound on what a damaged registration can make it hold.
constexpr std::size_t kMaxInstalledDecoders = 256;
constexpr std::size_t kMaxExtensionsPerDecoder = 64;
constexpr std::size_t kMaxExtensionLength = 32;
constexpr std::size_t kMaxPatternsPerDecoder = 64;
constexpr std::size_t kMaxPatternLength = 1024;
constexpr std::size_t kMaxDecoderNameLength = 255;

// Which of the video decoders that the system's HEIF imaging decoder builds on are installed: it
// decodes HEIC/HEIF pictures through the HEVC video decoder and AVIF pictures through the AV1 one,
// and without them it is registered but decodes nothing.
struct HeifVideoDecoders {
  bool hevc;
  bool av1;
};

// The extensions of the HEIF decoder's list ("*.heic,.AVIF;.hif") that the installed video decoders
// let it decode, as given and joined with ';': AVIF's (".avif", ".avifs") with the AV1 decoder, every
// other one with the HEVC decoder (HEIF is HEVC's container; an extension this list does not know
// follows it). Empty when none remains.
std::string DecodableHeifExtensions(const std::string& extensions, HeifVideoDecoders video);

// Narrows the HEIF decoder to what the installed video decoders let it decode: its extensions
// (DecodableHeifExtensions) and its signature patterns, where a pattern names its brand
// ("ftypavif", "ftypheic"), those of the brands that decode; a pattern of any other brand stays
// while some extension does. False when no extension remains: the decoder is not declared and no
// head is matched to it.
bool NarrowHeifDecoder(HeifVideoDecoders video, InstalledDecoder* decoder);

// The Susie file patterns of a decoder's extension list, lower-case and in the decoder's order:
// ".JXR;.hdp" and ".jxr, .hdp" both give {"*.jxr", "*.hdp"}. Separators are ',', ';' and blanks; a
// leading "*" or "." is dropped; an extension that is empty, longer than kMaxExtensionLength or
// holds a character a file pattern cannot (wildcards, path characters, anything outside printable
// ASCII) is left out, as is a repeat, and at most kMaxExtensionsPerDecoder are given.
std::vector<std::string> SusiePatterns(const std::string& extensions);

// One pair of GetPluginInfo's texts: the file patterns joined with ';' and the file type's name.
struct InfoPair {
  std::string patterns;
  std::string name;
};

// The pairs GetPluginInfo hands out after the interface version and the plug-in's name, for a
// caller's buffer of bufferLength bytes: the fixed pair first, then one pair per decoder in the
// order given with the patterns that no earlier pair declares (BMP's are never declared: the host
// reads those files itself); a decoder left with none gives no pair. A pair whose patterns do not
// fit the buffer (bufferLength - 1 characters) is split at its ';' into pairs of the same name,
// each as full as the buffer allows, so no pattern is cut; a single pattern longer than the
// buffer is left out, since a cut one would name other files. decoders may be null: the fixed
// pair alone.
std::vector<InfoPair> BuildInfoPairs(const std::vector<InstalledDecoder>* decoders, int bufferLength);

// GetPluginInfo's text number `number`: 0 the interface version, 1 the plug-in's name, 2n+2 the
// patterns of pairs[n], 2n+3 its name. Copies at most bufferLength - 1 characters and a
// terminating zero into buffer and returns the number of characters copied; 0 for an unknown
// number or no buffer.
int CopyInfoText(int number, const std::vector<InfoPair>& pairs, char* buffer, int bufferLength);

// True when text number `number` lies past the fixed pair as split for bufferLength, so that the
// installed decoders are needed to answer it.
bool NeedsInstalledDecoders(int number, int bufferLength);

// True when the pattern matches the bytes. data holds the first size bytes of a picture;
// wholePicture says they are the whole of it, without which a pattern counted from the end cannot
// be judged and does not match. A pattern reaching past the bytes given does not match.
bool MatchesPattern(const BytePattern& pattern, const unsigned char* data, std::size_t size, bool wholePicture);

// True when one of the decoder's patterns matches (MatchesPattern); a decoder without patterns
// matches nothing.
bool MatchesDecoder(const InstalledDecoder& decoder, const unsigned char* data, std::size_t size, bool wholePicture);

}  // namespace zel::plugin
