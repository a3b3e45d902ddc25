// The bundled plug-in's declaration of the installed decoders' formats: the extension lists as
// Susie patterns, the pairs after the fixed one, their split to the caller's buffer, the numbering
// of the texts, and the match of a head against a decoder's masked patterns.
#include "wic_plugin/declared_formats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "wic_plugin/picture_format.h"

namespace zel::plugin {
namespace {

using Strings = std::vector<std::string>;

// 56 characters, so 57 bytes with the terminating zero; the buffer lengths 57 and 56 in the split
// test rest on this count. The order matters too, as the pairs are compared as whole texts.
constexpr char kFixedPatterns[] = "*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.gif;*.tif;*.tiff;*.ico";

// A piece between separators is trimmed, lower-cased and given "*.": " .HEIC , .Avci;;" yields
// "*.heic" and "*.avci". A piece with a character no pattern can hold is dropped whole rather than
// repaired, and its neighbours stay, as ".ok" does among the wildcard cases.
TEST(SusiePatterns, TakesEveryFormOfExtensionListAndLeavesOutWhatNoPatternCanHold) {
  struct Case {
    const char* name;
    std::string extensions;
    Strings expected;
  } cases[] = {
      {"one", ".dds", {"*.dds"}},
      {"semicolons, as Wine lists them", ".jpg;.jpeg;.jfif", {"*.jpg", "*.jpeg", "*.jfif"}},
      {"commas, as Windows lists them", ".heic,.heif,.hif", {"*.heic", "*.heif", "*.hif"}},
      {"capitals and blanks", " .HEIC , .Avci;;", {"*.heic", "*.avci"}},
      {"already patterns, or bare", "*.tga;tpic", {"*.tga", "*.tpic"}},
      {"repeats in another case", ".dds,.DDS,.dds", {"*.dds"}},
      {"wildcards and path characters", ".jp?g,.a\\b,.c:d,.ok,.x*y,.\"q\",.a.b", {"*.ok"}},
      {"outside printable ASCII", ".\x82\xa0,.\x01x,.raw", {"*.raw"}},
      {"a lone dot or star", ". ;*;*.", {}},
      {"empty", "", {}},
      {"longest extension kept, one more left out",
       "." + std::string(kMaxExtensionLength, 'a') + ",." + std::string(kMaxExtensionLength + 1, 'b'),
       {"*." + std::string(kMaxExtensionLength, 'a')}},
  };
  for (const Case& c : cases) EXPECT_EQ(SusiePatterns(c.extensions), c.expected) << c.name;

  // The 100 extensions all differ, so none is dropped as a repeat and the bound on their number is
  // what shortens the list.
  std::string many;
  for (int i = 0; i < 100; ++i) many += ".e" + std::to_string(i) + ",";
  const Strings bounded = SusiePatterns(many);
  // ASSERT stops the test here on a wrong size, since front() and back() must not be called on an
  // empty vector.
  ASSERT_EQ(bounded.size(), kMaxExtensionsPerDecoder);
  EXPECT_EQ(bounded.front(), "*.e0");
  // Numbering starts at 0, so the last one kept is the bound less one: the first extensions win
  // and the later ones are dropped.
  EXPECT_EQ(bounded.back(), "*.e" + std::to_string(kMaxExtensionsPerDecoder - 1));
}

// Leaves the byte patterns empty, as the pair tests look at names and extensions alone.
InstalledDecoder Decoder(const std::string& name, const std::string& extensions) { return {name, extensions, {}}; }

// The HEIF decoder keeps the extensions its installed video decoders let it decode: AVIF's with
// AV1, the rest (HEIC, HEIF and any it lists that this rule does not know) with HEVC.
TEST(HeifDecoder, DeclaresOnlyWhatTheInstalledVideoDecodersDecode) {
  // Seven extensions that go with HEVC, then two that go with AV1; the first two cases split the
  // list exactly there.
  const std::string windows = ".heic,.heif,.hif,.avci,.heics,.heifs,.avcs,.avif,.avifs";
  // The first flag is HEVC, the second AV1.
  constexpr HeifVideoDecoders kHevc = {true, false}, kAv1 = {false, true}, kBoth = {true, true},
                              kNeither = {false, false};
  // "both" expects the full list in its own order, so narrowing must neither drop nor reorder
  // anything then. ".avifx" and ".xavif" come out empty with AV1 alone, which shows that the whole
  // extension is compared and not a part of it.
  struct Case {
    const char* name;
    std::string extensions;
    HeifVideoDecoders video;
    Strings expected;
  } cases[] = {
      {"HEVC only", windows, kHevc, {"*.heic", "*.heif", "*.hif", "*.avci", "*.heics", "*.heifs", "*.avcs"}},
      {"AV1 only", windows, kAv1, {"*.avif", "*.avifs"}},
      {"both", windows, kBoth, SusiePatterns(windows)},
      {"neither", windows, kNeither, {}},
      {"Wine's separators and capitals, AV1 only", ".HEIC;.AVIF;*.Avifs", kAv1, {"*.avif", "*.avifs"}},
      {"Wine's separators and capitals, HEVC only", ".HEIC;.AVIF;*.Avifs", kHevc, {"*.heic"}},
      {"another order, blanks", " .avif , .heic ,.heif", kHevc, {"*.heic", "*.heif"}},
      {"an unknown extension follows HEVC", ".avif,.qhe", kHevc, {"*.qhe"}},
      {"an unknown extension without HEVC", ".avif,.qhe", kAv1, {"*.avif"}},
      {"not AVIF though alike", ".avifx,.xavif", kAv1, {}},
      {"empty", "", kBoth, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared after SusiePatterns, so the test does not depend on the separators, blanks or
    // capitals left in the narrowed list.
    EXPECT_EQ(SusiePatterns(DecodableHeifExtensions(c.extensions, c.video)), c.expected);
    // Made anew for each case, because NarrowHeifDecoder changes the decoder in place.
    InstalledDecoder decoder = {"Microsoft HEIF Decoder", c.extensions, {}};
    // The result says whether any extension is left: true for HEVC with ".avif,.qhe", where
    // "*.qhe" stays, and false when neither video decoder is there.
    EXPECT_EQ(NarrowHeifDecoder(c.video, &decoder), !c.expected.empty());
    EXPECT_EQ(SusiePatterns(decoder.extensions), c.expected);
  }
}

// Its patterns follow the brand they name ("ftypheic", "ftypavif"); one of a brand either coding
// uses stays while an extension does; a decoder left with no extension keeps no pattern, so no
// head is matched to it.
TEST(HeifDecoder, KeepsThePatternsOfTheBrandsItDecodes) {
  // For "heic" this is the eight bytes "ftypheic" from byte 4 of the head on, with a mask that
  // compares all their bits.
  auto brand = [](const char* name) {
    const std::string bytes = std::string("ftyp") + name;
    return BytePattern{4, bytes, std::string(bytes.size(), '\xFF'), false};
  };
  // "HEVX" is in capitals to show that case does not matter: it goes with AV1 alone, where an
  // unknown pattern such as "xy" stays. "mif1" stays with either coding.
  const std::vector<BytePattern> patterns = {brand("heic"), brand("HEVX"), brand("avif"), brand("avis"),
                                             brand("mif1"), BytePattern{0, "xy", "\xFF\xFF", false}};
  // Reduces the patterns to short names for comparison. The size test is needed for "xy": with 2
  // bytes, size() - 4 would wrap round to a huge position and substr would throw.
  auto brands = [](const InstalledDecoder& decoder) {
    Strings kept;
    for (const BytePattern& pattern : decoder.patterns) {
      kept.push_back(pattern.bytes.size() > 4 ? pattern.bytes.substr(pattern.bytes.size() - 4) : pattern.bytes);
    }
    return kept;
  };
  // In the last case AV1 is there, but ".heic" is the only extension listed and is taken away.
  // With no extension left even the "avif" and "avis" patterns go.
  struct Case {
    const char* name;
    HeifVideoDecoders video;
    std::string extensions;
    Strings expected;
  } cases[] = {
      {"HEVC only", {true, false}, ".heic,.avif", {"heic", "HEVX", "mif1", "xy"}},
      {"AV1 only", {false, true}, ".heic,.avif", {"avif", "avis", "mif1", "xy"}},
      {"both", {true, true}, ".heic,.avif", {"heic", "HEVX", "avif", "avis", "mif1", "xy"}},
      {"neither", {false, false}, ".heic,.avif", {}},
      {"AV1 only, no AVIF extension listed", {false, true}, ".heic", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The decoder gets its own copy of the patterns, so narrowing it leaves the full set for the
    // next case.
    InstalledDecoder decoder = {"Microsoft HEIF Decoder", c.extensions, patterns};
    NarrowHeifDecoder(c.video, &decoder);
    EXPECT_EQ(brands(decoder), c.expected);
  }
}

// Wine 8's decoders in its own order, and some of Windows' with their extension lists.
const std::vector<InstalledDecoder> kWineDecoders = {
    Decoder("GIF Decoder", ".gif"),          Decoder("PNG Decoder", ".png"),
    Decoder("BMP Decoder", ".bmp,.dib,.rle"), Decoder("DDS Decoder", ".dds"),
    Decoder("JPEG Decoder", ".jpg;.jpeg;.jfif"), Decoder("JPEG-XR Decoder", ".jxr;.hdp;.wdp"),
    Decoder("TGA Decoder", ".tga;.tpic"),    Decoder("TIFF Decoder", ".tif;.tiff"),
    Decoder("ICO Decoder", ".ico"),
};

// bufferLength includes the terminating zero, so a pair's patterns have at most bufferLength - 1
// characters. Names are not held to it: at length 6 a pair still carries "Camera Raw" whole, and
// the cut comes in CopyInfoText.
std::vector<InfoPair> Pairs(const std::vector<InstalledDecoder>& decoders, int bufferLength) {
  return BuildInfoPairs(&decoders, bufferLength);
}

// The size is asserted first because the loop indexes both lists. ASSERT_EQ returns from this
// helper alone, so a caller's loop goes on with its next case.
void ExpectPairs(const std::vector<InfoPair>& actual, const std::vector<InfoPair>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].patterns, expected[i].patterns) << "pair " << i;
    EXPECT_EQ(actual[i].name, expected[i].name) << "pair " << i;
  }
}

TEST(InfoPairs, FollowTheFixedPairWithWhatEachDecoderAddsAndNeverBitmaps) {
  const std::string fixedName = "JPEG/PNG/GIF/TIFF/ICO (Windows Imaging Component)";
  // An extension belongs to the first that declares it, whatever its case: after "WebP Decoder"
  // has taken ".webp", "Other WebP Decoder" with ".WEBP,.wbp" is left with "*.wbp". A decoder
  // whose extensions are all taken, such as Wine's GIF decoder, gets no pair, and neither does one
  // with nothing but bitmap extensions.
  struct Case {
    const char* name;
    std::vector<InstalledDecoder> decoders;
    std::vector<InfoPair> expected;
  } cases[] = {
      {"Wine 8",
       kWineDecoders,
       {{kFixedPatterns, fixedName},
        {"*.dds", "DDS Decoder"},
        {"*.jxr;*.hdp;*.wdp", "JPEG-XR Decoder"},
        {"*.tga;*.tpic", "TGA Decoder"}}},
      {"no decoders", {}, {{kFixedPatterns, fixedName}}},
      {"the extensions the fixed list lacks only, each declared once",
       {Decoder("Microsoft JPEG Decoder", ".jpeg,.jpe,.jpg,.jfif,.exif"), Decoder("WebP Decoder", ".webp"),
        Decoder("Other WebP Decoder", ".WEBP,.wbp"), Decoder("Microsoft HEIF Decoder", ".heic,.heif,.hif,.avci"),
        Decoder("Microsoft ICO Decoder", ".ico,.icon")},
       {{kFixedPatterns, fixedName},
        {"*.exif", "Microsoft JPEG Decoder"},
        {"*.webp", "WebP Decoder"},
        {"*.wbp", "Other WebP Decoder"},
        {"*.heic;*.heif;*.hif;*.avci", "Microsoft HEIF Decoder"},
        {"*.icon", "Microsoft ICO Decoder"}}},
      {"bitmap files are the host's, whoever lists them",
       {Decoder("BMP Decoder", ".bmp,.dib,.rle"), Decoder("Pack", ".bmp,.qoi")},
       {{kFixedPatterns, fixedName}, {"*.qoi", "Pack"}}},
      {"no usable name: the first extension; control characters blanked",
       {Decoder("", ".dds"), Decoder("   ", ".tga"), Decoder("Two\nLines", ".xyz")},
       {{kFixedPatterns, fixedName}, {"*.dds", "DDS"}, {"*.tga", "TGA"}, {"*.xyz", "Two Lines"}}},
      {"no extensions: no pair", {Decoder("Hidden Decoder", ""), Decoder("Odd", ".a*b")}, {{kFixedPatterns, fixedName}}},
  };
  for (const Case& c : cases) {
    // Failures are reported from inside ExpectPairs, so the trace is what tells the cases apart.
    SCOPED_TRACE(c.name);
    ExpectPairs(Pairs(c.decoders, 256), c.expected);
  }
  // A name longer than the bound is cut to it.
  const std::vector<InfoPair> longName = Pairs({Decoder(std::string(400, 'n'), ".dds")}, 256);
  EXPECT_EQ(longName.back().name, std::string(kMaxDecoderNameLength, 'n'));
}

// A pair whose patterns exceed the buffer is split at its ';' into pairs of the same name, each as
// full as the buffer allows; a pattern longer than the buffer is left out rather than cut.
TEST(InfoPairs, SplitToTheBufferWithoutCuttingAPattern) {
  const std::string fixedName = "JPEG/PNG/GIF/TIFF/ICO (Windows Imaging Component)";
  // Fourteen extensions of three letters, each a pattern of 5 characters. Five of them with four
  // ';' take 29, which with the zero just fills a buffer of 30, so they split into 5, 5 and 4.
  const InstalledDecoder raw =
      Decoder("Camera Raw", ".arw,.cr2,.crw,.dng,.erf,.kdc,.mrw,.nef,.nrw,.orf,.pef,.raf,.raw,.rw2");
  // At 30 the second fixed piece, "*.png;*.gif;*.tif;*.tiff", has 24 characters; ";*.ico" would
  // make 30 and need 31 with the zero, so "*.ico" starts a pair of its own. At 6 "*.jpg" just
  // fits, while "*.jpeg" needs 7 and is left out. At 5 no pattern fits, and without patterns there
  // is no pair, not even the fixed one.
  struct Case {
    const char* name;
    int bufferLength;
    std::vector<InstalledDecoder> decoders;
    std::vector<InfoPair> expected;
  } cases[] = {
      {"exactly the fixed pair and its zero", 57, {Decoder("DDS Decoder", ".dds")},
       {{kFixedPatterns, fixedName}, {"*.dds", "DDS Decoder"}}},
      {"one less: the fixed pair splits too", 56, {},
       {{"*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.gif;*.tif;*.tiff", fixedName}, {"*.ico", fixedName}}},
      {"a small buffer", 30, {raw},
       {{"*.jpg;*.jpeg;*.jpe;*.jfif", fixedName},
        {"*.png;*.gif;*.tif;*.tiff", fixedName},
        {"*.ico", fixedName},
        {"*.arw;*.cr2;*.crw;*.dng;*.erf", "Camera Raw"},
        {"*.kdc;*.mrw;*.nef;*.nrw;*.orf", "Camera Raw"},
        {"*.pef;*.raf;*.raw;*.rw2", "Camera Raw"}}},
      {"room for one short pattern only", 6, {Decoder("Targa", ".tga;.tpic"), raw},
       {{"*.jpg", fixedName}, {"*.jpe", fixedName}, {"*.png", fixedName}, {"*.gif", fixedName}, {"*.tif", fixedName},
        {"*.ico", fixedName}, {"*.tga", "Targa"}, {"*.arw", "Camera Raw"}, {"*.cr2", "Camera Raw"},
        {"*.crw", "Camera Raw"}, {"*.dng", "Camera Raw"}, {"*.erf", "Camera Raw"}, {"*.kdc", "Camera Raw"},
        {"*.mrw", "Camera Raw"}, {"*.nef", "Camera Raw"}, {"*.nrw", "Camera Raw"}, {"*.orf", "Camera Raw"},
        {"*.pef", "Camera Raw"}, {"*.raf", "Camera Raw"}, {"*.raw", "Camera Raw"}, {"*.rw2", "Camera Raw"}}},
      {"room for no pattern", 5, {raw}, {}},
      {"no room at all", 1, {raw}, {}},
      {"no buffer", 0, {raw}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPairs(Pairs(c.decoders, c.bufferLength), c.expected);
  }
}

// The texts by number: the version, the name, then each pair's patterns and name; the fixed
// texts are those of the fixed list alone, and only a number past them needs the decoders.
TEST(InfoPairs, NumberTheTextsAfterTheFixedOnes) {
  struct Case {
    int bufferLength;
    // Two texts come first, then two for each pair the fixed list splits into: one pair at 256 and
    // 57 gives 2 + 2 = 4, three pairs at 30 give 8, six at 6 give 14.
    int firstDecoderNumber;  // the patterns of the first decoder's pair
  } cases[] = {{256, 4}, {57, 4}, {30, 8}, {6, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bufferLength);
    const std::vector<InfoPair> pairs = Pairs(kWineDecoders, c.bufferLength);
    std::vector<char> buffer(static_cast<std::size_t>(c.bufferLength));  // exact: ASan catches a write past it
    std::vector<char> fixed(buffer.size());
    // Below the first decoder's number, the texts taken from the full pairs must equal those
    // CopyPluginInfo gives without knowing the decoders. That is what allows these numbers to be
    // answered without looking the decoders up.
    for (int number = 0; number < c.firstDecoderNumber; ++number) {
      EXPECT_FALSE(NeedsInstalledDecoders(number, c.bufferLength)) << number;
      const int length = CopyInfoText(number, pairs, buffer.data(), c.bufferLength);
      EXPECT_EQ(length, CopyPluginInfo(number, fixed.data(), c.bufferLength)) << number;
      // Without this, two calls that both failed would pass as equal: their lengths would both be
      // 0 and the zeroed buffers would compare as empty texts.
      EXPECT_GT(length, 0) << number;
      EXPECT_STREQ(buffer.data(), fixed.data()) << number;
    }
    // The border itself: the same number is past the end for the fixed list and the first one that
    // needs the decoders.
    EXPECT_TRUE(NeedsInstalledDecoders(c.firstDecoderNumber, c.bufferLength));
    EXPECT_EQ(CopyPluginInfo(c.firstDecoderNumber, fixed.data(), c.bufferLength), 0);
    // 5 is the length of "*.dds" without its zero, which fits even the buffer of 6. DDS comes
    // first because the GIF and PNG decoders add nothing to the fixed list and bitmaps are left
    // out.
    EXPECT_EQ(CopyInfoText(c.firstDecoderNumber, pairs, buffer.data(), c.bufferLength), 5);
    EXPECT_STREQ(buffer.data(), "*.dds");
    CopyInfoText(c.firstDecoderNumber + 1, pairs, buffer.data(), c.bufferLength);
    // A name too long for the buffer is cut and still ended with a zero: at 6 "DDS Decoder"
    // becomes "DDS D".
    EXPECT_EQ(std::string(buffer.data()), std::string("DDS Decoder").substr(0, c.bufferLength - 1));
    // The number after the last text. At 256 there are four pairs, so this is 10, and 9 is the
    // name of the last pair.
    const int end = 2 + 2 * static_cast<int>(pairs.size());
    EXPECT_GT(CopyInfoText(end - 1, pairs, buffer.data(), c.bufferLength), 0);
    EXPECT_EQ(CopyInfoText(end, pairs, buffer.data(), c.bufferLength), 0) << "no further pair";
  }
  const std::vector<InfoPair> pairs = Pairs(kWineDecoders, 256);
  char buffer[8];
  // Numbers below 0 and far past the end give 0, like the first number after the last pair.
  for (int number : {-1, -2, 1000}) EXPECT_EQ(CopyInfoText(number, pairs, buffer, sizeof buffer), 0);
  EXPECT_EQ(CopyInfoText(0, pairs, nullptr, 8), 0);
  EXPECT_EQ(CopyInfoText(0, pairs, buffer, 0), 0);
  EXPECT_FALSE(NeedsInstalledDecoders(-1, 256));
  // Number 4 needs the decoders at 256, but with no buffer there is no text to give, so they are
  // not asked for.
  EXPECT_FALSE(NeedsInstalledDecoders(4, 0));
}

// With fromEnd set, position counts back from the end of the file: 18 with 18 bytes means exactly
// the last 18.
BytePattern Pattern(std::uint64_t position, const std::string& bytes, const std::string& mask, bool fromEnd = false) {
  return {position, bytes, mask, fromEnd};
}

// A mask under which all bits of n bytes count.
std::string Ones(std::size_t n) { return std::string(n, '\xFF'); }

// Wine's TGA decoder's header pattern for true-colour pictures: byte 1 none, byte 2 type 2 or 10,
// byte 16 bits per pixel a multiple of 8 below 128, byte 17 no interleave.
const BytePattern kTgaTrueColour = Pattern(0, std::string("\0\0\x02", 3) + std::string(13, '\0') + std::string("\0\0", 2),
                                           std::string("\0\xFF\xF7", 3) + std::string(13, '\0') + "\x87\xC0");
// Its footer pattern, the 18 bytes at the file's end.
const BytePattern kTgaFooter = Pattern(18, std::string("TRUEVISION-XFILE.\0", 18), Ones(18), true);

// Bytes 12 and 14 are set although kTgaTrueColour holds zeros there. Its mask is zero for bytes 3
// to 15, so a match shows that these values are ignored.
std::string TgaHead(char type, char bits, char descriptor) {
  std::string head(18, '\0');
  head[2] = type;
  head[12] = 37;
  head[14] = 23;
  head[16] = bits;
  head[17] = descriptor;
  return head;
}

TEST(DecoderPattern, MatchesUnderItsMaskWithinTheBytesGiven) {
  // The header is followed by 100 bytes of filler, so the header pattern has to match at the front
  // of longer data.
  const std::string tga = TgaHead(2, 24, 0x20) + std::string(100, '\x33');
  // 136 bytes in all, with the footer starting at 118, which is 18 back from the end.
  const std::string withFooter = tga + std::string("TRUEVISION-XFILE.\0", 18);
  // The mask is applied before comparing: type 10 under 0xF7 gives 2, so it matches, and 24 bits
  // under 0x87 gives 0, while 15 gives 7 and fails. The UINT64_MAX cases guard against overflow,
  // as position plus length would wrap to 0 and seem to lie within the data. A footer counts only
  // for the whole picture, since the end of a head is not the end of the file.
  struct Case {
    const char* name;
    BytePattern pattern;
    std::string data;
    bool wholePicture;
    bool expected;
  } cases[] = {
      {"TGA, 24 bits, top-down", kTgaTrueColour, tga, false, true},
      {"TGA, run-length (type 10), 32 bits", kTgaTrueColour, TgaHead(10, 32, 8), false, true},
      {"TGA, colour-mapped type", kTgaTrueColour, TgaHead(1, 8, 0), false, false},
      {"TGA, 15 bits", kTgaTrueColour, TgaHead(2, 15, 0), false, false},
      {"TGA, interleaved rows", kTgaTrueColour, TgaHead(2, 24, '\x40'), false, false},
      {"TGA head cut short", kTgaTrueColour, tga.substr(0, 17), false, false},
      {"footer of the whole picture", kTgaFooter, withFooter, true, true},
      {"footer, but only a head was given", kTgaFooter, withFooter, false, false},
      {"footer missing", kTgaFooter, tga, true, false},
      {"footer longer than the file", kTgaFooter, withFooter.substr(withFooter.size() - 10), true, false},
      {"from the end, reaching past it", Pattern(2, "ab", Ones(3), true), "xxab", true, true},
      {"from the end, longer than its distance", Pattern(1, "ab", Ones(2), true), "xxab", true, false},
      {"at an offset", Pattern(4, "DDS", Ones(3)), "xxxxDDS", false, true},
      {"one byte beyond the bytes", Pattern(5, "DDS", Ones(3)), "xxxxxDD", false, false},
      {"far beyond", Pattern(UINT64_MAX, "D", Ones(1)), "D", false, false},
      {"far beyond, from the end", Pattern(UINT64_MAX, "D", Ones(1), true), "D", true, false},
      {"masked bits do not count", Pattern(0, "\x0F", "\x0F"), "\xAF", false, true},
      {"unmasked bits do", Pattern(0, "\x0F", "\x1F"), "\xBF", false, false},
      {"short mask: the rest counts whole", Pattern(0, "ab", "\xFF"), "ac", false, false},
      {"empty pattern matches nothing", Pattern(0, "", ""), "anything", false, false},
      {"no bytes", Pattern(0, "a", Ones(1)), "", false, false},
  };
  for (const Case& c : cases) {
    // An exact copy, so that a read past the bytes is caught.
    const std::vector<unsigned char> data(c.data.begin(), c.data.end());
    EXPECT_EQ(MatchesPattern(c.pattern, data.data(), data.size(), c.wholePicture), c.expected) << c.name;
  }
  // A null pointer with size 0 must give false without being read.
  EXPECT_FALSE(MatchesPattern(kTgaTrueColour, nullptr, 0, false));
}

TEST(DecoderPattern, ADecoderMatchesByAnyOfItsPatternsAndWithoutPatternsByNone) {
  // The footer pattern comes first and cannot match a mere head, so the search has to go on to the
  // second pattern.
  const InstalledDecoder tga = {"TGA Decoder", ".tga", {kTgaFooter, kTgaTrueColour}};
  const InstalledDecoder none = {"Hidden Decoder", ".xyz", {}};
  const std::string head = TgaHead(2, 32, 0);
  const std::vector<unsigned char> bytes(head.begin(), head.end());
  EXPECT_TRUE(MatchesDecoder(tga, bytes.data(), bytes.size(), false));
  // Passed as a whole picture, so that the lack of patterns is the only reason left for no match.
  EXPECT_FALSE(MatchesDecoder(none, bytes.data(), bytes.size(), true));
  // 20 bytes, more than the 18 either pattern needs, so both are refused for their content and not
  // for want of length.
  const std::vector<unsigned char> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!',
                                           '!', '!', '!', '!', '!', '!', '!'};
  EXPECT_FALSE(MatchesDecoder(tga, text.data(), text.size(), true));
}

}  // namespace
}  // namespace zel::plugin
