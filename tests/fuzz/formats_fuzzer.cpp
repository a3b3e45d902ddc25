// The bundled plug-in's declaration of the installed decoders' formats and its match of a file's
// head against their patterns, over decoders whose names, extension lists and patterns are
// arbitrary. Input: the caller's buffer length, the decoders and then the head, as the fuzzer's
// data provider takes them. Every pair must fit the buffer with whole patterns, each declared once
// and BMP's never by a decoder; the fixed pair must come first; a smaller buffer may split pairs
// but must lose no pattern that fits it; every text copied must stay within the buffer; a pattern
// must be judged within the bytes given, one counted from the end only with the whole picture, and
// a match at the start must hold for every longer head.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "wic_plugin/declared_formats.h"

namespace {

using zel::plugin::InfoPair;

std::vector<std::string> Split(const std::string& joined) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = joined.find(';', at);
    parts.push_back(joined.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return parts;
    at = end + 1;
  }
}

// Every pattern of the pairs in order, checking each pair's shape on the way.
std::vector<std::string> CheckedPatterns(const std::vector<InfoPair>& pairs, int bufferLength) {
  std::vector<std::string> all;
  for (const InfoPair& pair : pairs) {
    if (pair.patterns.empty() || pair.name.empty()) std::abort();
    if (pair.patterns.size() > static_cast<std::size_t>(bufferLength - 1)) std::abort();
    for (const std::string& pattern : Split(pair.patterns)) {
      if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) std::abort();
      for (char c : pattern.substr(2)) {
        if (c < 0x21 || c > 0x7E || std::strchr("*?\\/:\"<>|;,.", c) != nullptr || (c >= 'A' && c <= 'Z')) std::abort();
      }
      all.push_back(pattern);
    }
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int bufferLength = in.ConsumeIntegralInRange<int>(-2, 300);
  std::vector<zel::plugin::InstalledDecoder> decoders(in.ConsumeIntegralInRange<std::size_t>(0, 8));
  for (zel::plugin::InstalledDecoder& decoder : decoders) {
    decoder.name = in.ConsumeRandomLengthString(300);
    decoder.extensions = in.ConsumeRandomLengthString(400);
    decoder.patterns.resize(in.ConsumeIntegralInRange<std::size_t>(0, 3));
    for (zel::plugin::BytePattern& pattern : decoder.patterns) {
      pattern.fromEnd = in.ConsumeBool();
      pattern.position = in.ConsumeBool() ? in.ConsumeIntegral<std::uint64_t>() : in.ConsumeIntegralInRange<std::uint64_t>(0, 64);
      pattern.bytes = in.ConsumeRandomLengthString(24);
      pattern.mask = in.ConsumeBytesAsString(pattern.bytes.size());
    }
  }
  const std::vector<unsigned char> head = in.ConsumeRemainingBytes<unsigned char>();

  const std::vector<InfoPair> pairs = zel::plugin::BuildInfoPairs(&decoders, bufferLength);
  const std::vector<InfoPair> fixed = zel::plugin::BuildInfoPairs(nullptr, bufferLength);
  if (bufferLength <= 1 && !pairs.empty()) std::abort();
  if (pairs.size() < fixed.size()) std::abort();
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    if (pairs[i].patterns != fixed[i].patterns || pairs[i].name != fixed[i].name) std::abort();
  }
  if (bufferLength > 1) {
    const std::vector<std::string> patterns = CheckedPatterns(pairs, bufferLength);
    const std::set<std::string> unique(patterns.begin(), patterns.end());
    if (unique.size() != patterns.size()) std::abort();
    const std::size_t fixedCount = CheckedPatterns(fixed, bufferLength).size();
    for (std::size_t i = fixedCount; i < patterns.size(); ++i) {
      if (patterns[i] == "*.bmp" || patterns[i] == "*.dib" || patterns[i] == "*.rle") std::abort();
    }
    // A split loses nothing that fits: the patterns are those of a buffer of any size that fit this one.
    std::vector<std::string> fitting;
    for (const std::string& pattern : CheckedPatterns(zel::plugin::BuildInfoPairs(&decoders, 100000), 100000)) {
      if (pattern.size() <= static_cast<std::size_t>(bufferLength - 1)) fitting.push_back(pattern);
    }
    if (fitting != patterns) std::abort();

    std::vector<char> buffer(static_cast<std::size_t>(bufferLength));  // exact: a write past it is caught
    const int lastNumber = 2 + 2 * static_cast<int>(pairs.size());
    for (int number = -1; number <= lastNumber + 1; ++number) {
      const int copied = zel::plugin::CopyInfoText(number, pairs, buffer.data(), bufferLength);
      if (copied < 0 || copied > bufferLength - 1) std::abort();
      if ((number < 0 || number >= lastNumber) && copied != 0) std::abort();
      if (number >= 0 && number < lastNumber && copied != static_cast<int>(std::strlen(buffer.data()))) std::abort();
      const bool needs = number >= 2 + 2 * static_cast<int>(fixed.size());
      if (zel::plugin::NeedsInstalledDecoders(number, bufferLength) != needs) std::abort();
    }
  }

  std::vector<unsigned char> longer(head);
  longer.resize(head.size() + 40, 0x5A);
  for (const zel::plugin::InstalledDecoder& decoder : decoders) {
    for (const zel::plugin::BytePattern& pattern : decoder.patterns) {
      const bool inHead = zel::plugin::MatchesPattern(pattern, head.data(), head.size(), false);
      if (pattern.fromEnd && inHead) std::abort();
      zel::plugin::MatchesPattern(pattern, head.data(), head.size(), true);
      if (!pattern.fromEnd && inHead &&
          (!zel::plugin::MatchesPattern(pattern, longer.data(), longer.size(), false) ||
           !zel::plugin::MatchesPattern(pattern, head.data(), head.size(), true))) {
        std::abort();
      }
    }
    zel::plugin::MatchesDecoder(decoder, head.data(), head.size(), false);
  }
  return 0;
}
