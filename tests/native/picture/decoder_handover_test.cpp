// The decoder process's command line: what the host writes the decoder program reads back, the
// version first; anything else (a user starting it by hand, a damaged or partial line, the line of
// the hand-over before the version) is refused, and a line of another version is told apart. The
// record's name fields: what one side writes the other reads back, and a field another process
// has filled with anything reads as no more than the whole names it holds.
#include "picture/decoder_handover.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zel {
namespace {

TEST(DecoderHandover, TheHostsCommandLineReadsBackAfterTheProgramName) {
  DecoderHandles written;
  EXPECT_EQ(written.version, kDecoderHandoverVersion) << "a host writes its own version";
  written.record = 0x1C;
  written.done = 4;
  written.release = 0xFFFFFFFFu;  // any 32-bit value
  written.host = 1234567;
  const std::string line = DecoderCommandLine("C:\\Program Files\\ゼル\\ZEL_decode.exe", written);
  const std::string program = "\"C:\\Program Files\\ゼル\\ZEL_decode.exe\" ";
  ASSERT_EQ(line.compare(0, program.size(), program), 0) << line;

  DecoderHandles read;
  read.version = 0;
  ASSERT_TRUE(ParseDecoderArguments(line.substr(program.size()), &read));
  EXPECT_EQ(read.version, kDecoderHandoverVersion);
  EXPECT_EQ(read.record, written.record);
  EXPECT_EQ(read.done, written.done);
  EXPECT_EQ(read.release, written.release);
  EXPECT_EQ(read.host, written.host);
}

TEST(DecoderHandover, AnythingButTheArgumentAndFiveValuesIsRefusedAndLeavesTheHandles) {
  const char* refused[] = {
      "",
      "photo.jpg",
      "/zel-decode",
      "/zel-decode 2 1 2 3",
      "/zel-decode 1 2 3 4",  // the line of the hand-over before the version
      "/zel-decode 2 1 2 3 4 5",
      "/zel-decode 0 1 2 3 4",           // no version is zero
      "/zel-decode 2 1 2 0 4",           // no handle is zero
      "/zel-decode 2 1 2 3 4294967296",  // past 32 bits
      "/zel-decode 2 1 2 3 00000000001",  // more than ten digits
      "/zel-decode 2 1 2 3 -4",
      "/zel-decode 2 1 2 3 4x",
      "/zel-decode2 1 2 3 4",
      "/ZEL-DECODE 2 1 2 3 4",
      "/zel-decoder 2 1 2 3 4",
  };
  for (const char* arguments : refused) {
    DecoderHandles handles;
    handles.record = 99;
    EXPECT_FALSE(ParseDecoderArguments(arguments, &handles)) << arguments;
    EXPECT_EQ(handles.record, 99u) << arguments;
  }
  DecoderHandles handles;
  EXPECT_TRUE(ParseDecoderArguments("  /zel-decode  2 1 2  3 4  ", &handles));  // spaces as a shell leaves them
  EXPECT_EQ(handles.host, 4u);
}

// A host of another version (newer or older than the decoder program) writes a line whose version
// the decoder program reads as it stands, so that it can answer that it does not serve it rather
// than take the values for handles of its own version.
TEST(DecoderHandover, ALineOfAnotherVersionIsReadWithItsVersion) {
  for (const std::uint32_t version : {1u, kDecoderHandoverVersion + 1, 0xFFFFFFFFu}) {
    DecoderHandles written;
    written.version = version;
    written.record = written.done = written.release = written.host = 8;
    const std::string line = DecoderCommandLine("ZEL_decode.exe", written);
    DecoderHandles read;
    ASSERT_TRUE(ParseDecoderArguments(line.substr(line.find(' ') + 1), &read)) << line;
    EXPECT_EQ(read.version, version);
  }
}

TEST(DecoderHandover, AnswerSizesOutsideTheLimitsAreNotTaken) {
  EXPECT_TRUE(AnswerSizesAcceptable(40, 1));
  EXPECT_TRUE(AnswerSizesAcceptable(kMaxInfoBlockBytes, kMaxPixelBlockBytes));
  EXPECT_FALSE(AnswerSizesAcceptable(0, 16));
  EXPECT_FALSE(AnswerSizesAcceptable(40, 0));
  EXPECT_FALSE(AnswerSizesAcceptable(kMaxInfoBlockBytes + 1, 16));
  EXPECT_FALSE(AnswerSizesAcceptable(40, kMaxPixelBlockBytes + 1));
  EXPECT_FALSE(AnswerSizesAcceptable(0xFFFFFFFFu, 0xFFFFFFFFu));  // the sum would wrap
}

TEST(DecoderHandover, ANameListReadsBackAsWrittenWhereItFits) {
  const struct Case {
    std::vector<std::string> names;
    std::size_t size;
  } cases[] = {
      {{}, 32},
      {{"ztp_crash.spi"}, 32},
      {{"a.spi", "ゼル表.spi", "b.spi"}, 32},  // code-page names, the trail byte of 表 is 0x5C
      {{"abcdefg", "y"}, 10},                   // exactly the field: no zero after the last name
  };
  for (const Case& c : cases) {
    char field[32];
    std::memset(field, 'Q', sizeof field);
    ASSERT_TRUE(WriteNameList(c.names, field, c.size)) << c.names.size();
    EXPECT_EQ(ReadNameList(field, c.size), c.names) << c.names.size();
  }
}

TEST(DecoderHandover, ANameListThatDoesNotFitIsWrittenAsNone) {
  char field[12];
  std::memset(field, 'Q', sizeof field);
  EXPECT_FALSE(NameListFits({"abcde.spi", "bc"}, sizeof field));
  EXPECT_FALSE(WriteNameList({"abcde.spi", "bc"}, field, sizeof field));
  EXPECT_EQ(std::string(field, sizeof field), std::string(sizeof field, '\0'));
  EXPECT_FALSE(WriteNameList({"a.spi", ""}, field, sizeof field));  // an empty name would end the list
  EXPECT_TRUE(ReadNameList(field, sizeof field).empty());
}

// Fields a crashed or lying decoder process leaves: a name cut off by the field's end is no name.
TEST(DecoderHandover, FieldsFilledWithAnythingReadAsTheirWholeNamesOnly) {
  const struct Case {
    std::string bytes;
    std::vector<std::string> list;
    std::string name;
  } cases[] = {
      {std::string("a.spi\0b.s", 9), {"a.spi"}, "a.spi"},
      {std::string(9, 'Z'), {}, ""},
      {std::string("\0a.spi\0\0\0", 9), {}, ""},
      {std::string("ab\0\0cd\0\0\0", 9), {"ab"}, "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadNameList(c.bytes.data(), c.bytes.size()), c.list) << c.bytes;
    EXPECT_EQ(ReadName(c.bytes.data(), c.bytes.size()), c.name) << c.bytes;
  }
  char field[8];
  WriteName("plugin.spi", field, sizeof field);  // too long: named as none
  EXPECT_EQ(ReadName(field, sizeof field), "");
  WriteName("p.spi", field, sizeof field);
  EXPECT_EQ(ReadName(field, sizeof field), "p.spi");
}

}  // namespace
}  // namespace zel
