// The decoder process's command line: what the host writes the decoder program reads back, the
// version first; anything else (a user starting it by hand, a damaged or partial line, the line of
// the hand-over before the version) is refused, and a line of another version is told apart.
#include "picture/decoder_handover.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zel
