#include "shared/text_stream.h"

#include <gtest/gtest.h>

#include "support/fake_system.h"

namespace zel {
namespace {

using testing::FakeSystem;

TEST(TextStream, TextFormStoresLfAsCrLfAndKeeps0x1AAsData) {
  FakeSystem system;
  FileWriter writer(LineEnds::kText);
  writer.WriteInt32(0x1A0A1A0A);
  writer.Write("a\nb\x1a\n");
  EXPECT_EQ(writer.Bytes(), std::string("\x0d\x0a\x1a\x0d\x0a\x1a" "a\r\nb\x1a\r\n", 13));
  ASSERT_TRUE(ReplaceFileContent(system, "C:\\zel\\t.dat", writer.Bytes()));

  FileReader reader;
  ASSERT_TRUE(reader.Open(system, "C:\\zel\\t.dat", LineEnds::kText));
  unsigned char header[4];
  ASSERT_EQ(reader.Read(header, 4), 4u);
  EXPECT_EQ(ReadInt32(header), 0x1A0A1A0A);
  std::string line;
  EXPECT_EQ(reader.ReadLine(511, &line), FileReader::Line::kComplete);
  EXPECT_EQ(line, "a");
  EXPECT_EQ(reader.ReadLine(511, &line), FileReader::Line::kComplete);
  EXPECT_EQ(line, "b\x1a");
  EXPECT_EQ(reader.ReadLine(511, &line), FileReader::Line::kEnd);
}

}  // namespace
}  // namespace zel
