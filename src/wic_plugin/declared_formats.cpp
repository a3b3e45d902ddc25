/*
 * Turns the extension lists, names and signatures of the installed imaging decoders into the
 * numbered texts of GetPluginInfo, and tests a picture's bytes against the signatures.
 * SusiePatterns makes file patterns of an extension list, BuildInfoPairs drops those already
 * declared and splits the rest to the buffer, and CopyInfoText picks one text by number. The pairs
 * must be built for the same buffer length the text is copied with, or the numbers shift. The HEIF
 * decoder has to go through NarrowHeifDecoder first, as BuildInfoPairs does not look at video
 * decoders.
 */
#include "wic_plugin/declared_formats.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace zel::plugin {

namespace {

// Number 0 is the interface version, 1 the plug-in's name; the fixed pair of file patterns and
// type name follows, then the pairs of the installed decoders.
constexpr char kVersionText[] = "00IN";
constexpr char kNameText[] = "zel_wic.spi: JPEG/PNG/GIF/TIFF/ICO through Windows Imaging Component (C) Zelmora";
constexpr char kFixedPatterns[] = "*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.gif;*.tif;*.tiff;*.ico";
constexpr char kFixedName[] = "JPEG/PNG/GIF/TIFF/ICO (Windows Imaging Component)";
// The host reads bitmap files itself, whichever decoder lists them.
const char* const kHostPatterns[] = {"*.bmp", "*.dib", "*.rle"};

bool IsSeparator(char c) { return c == ',' || c == ';' || c == ' ' || c == '\t'; }

// A character a file pattern of the host may hold after "*.".
bool IsPatternCharacter(char c) {
  // The unsigned value puts bytes from 0x80 up above 0x7E even where char is signed, so they are
  // refused too.
  const unsigned char u = static_cast<unsigned char>(c);
  if (u < 0x21 || u > 0x7E) return false;
  return std::strchr("*?\\/:\"<>|;,.", c) == nullptr;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::vector<std::string> SplitPatterns(const std::string& joined) {
  std::vector<std::string> patterns;
  std::string current;
  for (char c : joined) {
    if (c == ';') {
      if (!current.empty()) patterns.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) patterns.push_back(current);
  return patterns;
}

// The patterns in pairs of the one name, each pair's patterns at most maxLength characters.
void AppendFitted(const std::vector<std::string>& patterns, const std::string& name, std::size_t maxLength,
                  std::vector<InfoPair>* pairs) {
  // Filled greedily in the given order. With maxLength 12, "*.jpg", "*.jpeg" and "*.jpe" first
  // give "*.jpg;*.jpeg" (5 + 1 + 6 = 12); adding "*.jpe" would make 18, so it starts the next
  // pair.
  std::string current;
  for (const std::string& pattern : patterns) {
    if (pattern.size() > maxLength) continue;
    if (current.empty()) {
      current = pattern;
    } else if (current.size() + 1 + pattern.size() <= maxLength) {
      current += ';';
      current += pattern;
    } else {
      pairs->push_back({current, name});
      current = pattern;
    }
  }
  if (!current.empty()) pairs->push_back({current, name});
}

// The name a decoder's pair is given: its friendly name with control characters made blanks, or
// where it has none its first extension in capitals ("DDS").
std::string TypeName(const InstalledDecoder& decoder, const std::vector<std::string>& patterns) {
  std::string name = decoder.name.substr(0, kMaxDecoderNameLength);
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  if (name.find_first_not_of(' ') != std::string::npos) return name;
  // Needs a non-empty list, which BuildInfoPairs makes sure of; substr(2) takes off the "*." that
  // SusiePatterns puts in front.
  std::string extension = patterns.front().substr(2);
  for (char& c : extension) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return extension;
}

// Which video decoder a HEIF extension or brand needs.
enum class HeifCoding { kHevc, kAv1, kEither };

HeifCoding ExtensionCoding(std::string extension) {
  while (!extension.empty() && (extension[0] == '*' || extension[0] == '.')) extension.erase(0, 1);
  std::transform(extension.begin(), extension.end(), extension.begin(), Lower);
  return extension == "avif" || extension == "avifs" ? HeifCoding::kAv1 : HeifCoding::kHevc;
}

// The brand a pattern names after "ftyp": AVIF's and HEVC's own; anything else (the general
// "mif1" and "msf1" among them) could be either.
HeifCoding PatternCoding(const BytePattern& pattern) {
  const std::size_t at = pattern.bytes.find("ftyp");
  // The brand is the four bytes after "ftyp", so 8 bytes must be left from there: "ftypavif" has
  // exactly 8, while a pattern that stops after "ftyp" names no brand.
  if (at == std::string::npos || pattern.bytes.size() - at < 8) return HeifCoding::kEither;
  std::string brand = pattern.bytes.substr(at + 4, 4);
  std::transform(brand.begin(), brand.end(), brand.begin(), Lower);
  for (const char* av1 : {"avif", "avis"}) {
    if (brand == av1) return HeifCoding::kAv1;
  }
  for (const char* hevc : {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs"}) {
    if (brand == hevc) return HeifCoding::kHevc;
  }
  return HeifCoding::kEither;
}

bool Decodes(HeifCoding coding, HeifVideoDecoders video) {
  switch (coding) {
    case HeifCoding::kHevc:
      return video.hevc;
    case HeifCoding::kAv1:
      return video.av1;
    case HeifCoding::kEither:
      return video.hevc || video.av1;
  }
  return false;
}

// Needs a bufferLength of at least 1, as CopyInfoText checks: with 0 the bound would become a huge
// unsigned number and nothing would be cut. With 1 only the terminating zero is written and the
// result is 0.
int CopyText(const char* text, std::size_t length, char* buffer, int bufferLength) {
  if (length > static_cast<std::size_t>(bufferLength - 1)) length = static_cast<std::size_t>(bufferLength - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

}  // namespace

std::vector<std::string> SusiePatterns(const std::string& extensions) {
  std::vector<std::string> patterns;
  std::size_t at = 0;
  while (at < extensions.size() && patterns.size() < kMaxExtensionsPerDecoder) {
    while (at < extensions.size() && IsSeparator(extensions[at])) ++at;
    std::size_t end = at;
    while (end < extensions.size() && !IsSeparator(extensions[end])) ++end;
    std::string extension = extensions.substr(at, end - at);
    at = end;
    // At most one "*" and then one "." are taken off: "*.jxr" becomes "jxr", while "**.jxr" keeps
    // a "*" and is refused by the character test below.
    if (!extension.empty() && extension[0] == '*') extension.erase(0, 1);
    if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
    if (extension.empty() || extension.size() > kMaxExtensionLength) continue;
    if (!std::all_of(extension.begin(), extension.end(), IsPatternCharacter)) continue;
    std::transform(extension.begin(), extension.end(), extension.begin(), Lower);
    const std::string pattern = "*." + extension;
    if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end()) patterns.push_back(pattern);
  }
  return patterns;
}

std::string DecodableHeifExtensions(const std::string& extensions, HeifVideoDecoders video) {
  std::string kept;
  std::size_t at = 0;
  while (at < extensions.size()) {
    while (at < extensions.size() && IsSeparator(extensions[at])) ++at;
    std::size_t end = at;
    while (end < extensions.size() && !IsSeparator(extensions[end])) ++end;
    const std::string extension = extensions.substr(at, end - at);
    at = end;
    if (extension.empty() || !Decodes(ExtensionCoding(extension), video)) continue;
    if (!kept.empty()) kept += ';';
    kept += extension;
  }
  return kept;
}

bool NarrowHeifDecoder(HeifVideoDecoders video, InstalledDecoder* decoder) {
  decoder->extensions = DecodableHeifExtensions(decoder->extensions, video);
  // SusiePatterns is asked rather than the string itself, because an extension can pass the video
  // test and still give no usable pattern, such as "a?b" with the HEVC decoder present.
  if (SusiePatterns(decoder->extensions).empty()) {
    decoder->extensions.clear();
    decoder->patterns.clear();
    return false;
  }
  std::vector<BytePattern>& patterns = decoder->patterns;
  // At least one video decoder is present here, so patterns of kEither stay. The list may still
  // end up empty with true returned; the decoder is then declared by its extensions but matches no
  // bytes.
  patterns.erase(std::remove_if(patterns.begin(), patterns.end(),
                                [&](const BytePattern& pattern) { return !Decodes(PatternCoding(pattern), video); }),
                 patterns.end());
  return true;
}

std::vector<InfoPair> BuildInfoPairs(const std::vector<InstalledDecoder>* decoders, int bufferLength) {
  std::vector<InfoPair> pairs;
  if (bufferLength <= 1) return pairs;
  const std::size_t maxLength = static_cast<std::size_t>(bufferLength - 1);
  // The fixed pairs come first and are fitted on their own, so their numbers are the same with and
  // without decoders; NeedsInstalledDecoders relies on this.
  const std::vector<std::string> fixed = SplitPatterns(kFixedPatterns);
  AppendFitted(fixed, kFixedName, maxLength, &pairs);
  if (decoders == nullptr) return pairs;

  std::set<std::string> declared(fixed.begin(), fixed.end());
  declared.insert(std::begin(kHostPatterns), std::end(kHostPatterns));
  const std::size_t count = std::min(decoders->size(), kMaxInstalledDecoders);
  for (std::size_t i = 0; i < count; ++i) {
    const InstalledDecoder& decoder = (*decoders)[i];
    std::vector<std::string> patterns;
    for (const std::string& pattern : SusiePatterns(decoder.extensions)) {
      // The second member of insert's result is true only for a new pattern, so the earliest
      // decoder keeps a shared extension. As "*.png" is fixed, a decoder listing ".png,.dds" is
      // left with "*.dds".
      if (declared.insert(pattern).second) patterns.push_back(pattern);
    }
    if (patterns.empty()) continue;
    AppendFitted(patterns, TypeName(decoder, patterns), maxLength, &pairs);
  }
  return pairs;
}

int CopyInfoText(int number, const std::vector<InfoPair>& pairs, char* buffer, int bufferLength) {
  if (buffer == nullptr || bufferLength <= 0 || number < 0) return 0;
  if (number == 0) return CopyText(kVersionText, sizeof kVersionText - 1, buffer, bufferLength);
  if (number == 1) return CopyText(kNameText, sizeof kNameText - 1, buffer, bufferLength);
  // Numbers 2 and 3 give pair 0, 4 and 5 give pair 1: the division drops the odd half, and the
  // parity below chooses patterns or name.
  const std::size_t pair = static_cast<std::size_t>(number - 2) / 2;
  if (pair >= pairs.size()) return 0;
  const std::string& text = number % 2 == 0 ? pairs[pair].patterns : pairs[pair].name;
  return CopyText(text.data(), text.size(), buffer, bufferLength);
}

bool NeedsInstalledDecoders(int number, int bufferLength) {
  if (number < 2 || bufferLength <= 0) return false;
  // The fixed list is split for this buffer too: 13 bytes make five pairs of it, so numbers 2 to
  // 11 are answered without decoders and 12, with (12 - 2) / 2 = 5, is the first to need them.
  const std::size_t fixedPairs = BuildInfoPairs(nullptr, bufferLength).size();
  return static_cast<std::size_t>(number - 2) / 2 >= fixedPairs;
}

bool MatchesPattern(const BytePattern& pattern, const unsigned char* data, std::size_t size, bool wholePicture) {
  const std::size_t length = pattern.bytes.size();
  if (length == 0 || data == nullptr) return false;
  // Compared before position is narrowed to size_t, so a huge 64-bit position cannot wrap into the
  // data on a 32-bit build.
  if (pattern.position > size || length > size) return false;
  std::size_t start = 0;
  if (pattern.fromEnd) {
    if (!wholePicture || length > pattern.position) return false;
    // With size 10 and position 4 the pattern starts at 6 and may be at most 4 bytes long, which
    // the check above ensures.
    start = size - static_cast<std::size_t>(pattern.position);
  } else {
    start = static_cast<std::size_t>(pattern.position);
    if (length > size - start) return false;
  }
  for (std::size_t i = 0; i < length; ++i) {
    // Where the mask is shorter than the bytes, the rest is compared exactly. Under a mask of 0xF0
    // the bytes 0x49 and 0x4D agree, both giving 0x40.
    const unsigned char mask = i < pattern.mask.size() ? static_cast<unsigned char>(pattern.mask[i]) : 0xFF;
    if ((data[start + i] & mask) != (static_cast<unsigned char>(pattern.bytes[i]) & mask)) return false;
  }
  return true;
}

bool MatchesDecoder(const InstalledDecoder& decoder, const unsigned char* data, std::size_t size, bool wholePicture) {
  return std::any_of(decoder.patterns.begin(), decoder.patterns.end(), [&](const BytePattern& pattern) {
    return MatchesPattern(pattern, data, size, wholePicture);
  });
}

}  // namespace zel::plugin
