/*
 * Checks the byte path between memory and disk in its two forms, text with CR LF line ends and
 * binary without translation. CFileWriter gathers the bytes in memory, ReplaceFileContent puts
 * them on disk as a whole, and CFileReader opens the result and hands it out as raw bytes or
 * bounded lines. Raw reads and line reads share one position, so a header has to be read before
 * the lines that follow it.
 */
#include "shared/text_stream.h"

#include <gtest/gtest.h>

#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

TEST(TextStream, TextFormStoresLfAsCrLfAndKeeps0x1AAsData) {
  CFakeSystem system;
  CFileWriter writer(LineEnds::kText);
  // The text form translates inside numbers too: the bytes 0A 1A 0A 1A hold two LFs and become six
  // bytes on disk.
  writer.WriteInt32(0x1A0A1A0A);
  writer.Write("a\nb\x1a\n");
  // The literal is split because "\x1a" followed directly by "a" would be read as one longer hex
  // escape. Six bytes for the number and seven for the text make 13.
  EXPECT_EQ(writer.Bytes(), std::string("\x0d\x0a\x1a\x0d\x0a\x1a" "a\r\nb\x1a\r\n", 13));
  ASSERT_TRUE(ReplaceFileContent(system, "C:\\zel\\t.dat", writer.Bytes()));

  CFileReader reader;
  ASSERT_TRUE(reader.Open(system, "C:\\zel\\t.dat", LineEnds::kText));
  unsigned char header[4];
  // The count is of translated bytes: four are returned although six are taken from the disk.
  ASSERT_EQ(reader.Read(header, 4), 4u);
  EXPECT_EQ(ReadInt32(header), 0x1A0A1A0A);
  std::string line;
  EXPECT_EQ(reader.ReadLine(511, &line), CFileReader::Line::kComplete);
  EXPECT_EQ(line, "a");
  EXPECT_EQ(reader.ReadLine(511, &line), CFileReader::Line::kComplete);
  EXPECT_EQ(line, "b\x1a");
  // An LF at the very end does not open another, empty line.
  EXPECT_EQ(reader.ReadLine(511, &line), CFileReader::Line::kEnd);
}

TEST(TextStream, ReadingTranslatesOnlyCrLfPairs) {
  CFakeSystem system;
  struct Case {
    const char* what;
    std::string disk;
    std::string text;  // what the text form reads
  } cases[] = {
      {"pair", "a\r\nb", "a\nb"},
      {"lone CR stays", "a\rb", "a\rb"},
      {"CR CR LF keeps the first CR", "a\r\r\n", "a\r\n"},
      {"CR at the end stays", "ab\r", "ab\r"},
      {"0x1A is not an end mark", std::string("\x1a\r\n\x1a", 4), std::string("\x1a\n\x1a", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    system.WriteFile("C:\\zel\\c.dat", c.disk);
    CFileReader reader;
    ASSERT_TRUE(reader.Open(system, "C:\\zel\\c.dat", LineEnds::kText));
    // Longer than the longest case, so a single Read takes the whole file.
    char buffer[32];
    // Read is an argument of the string constructor, so the buffer is filled before the string
    // copies from it.
    EXPECT_EQ(std::string(buffer, reader.Read(buffer, sizeof buffer)), c.text);
    // Opening the same reader again starts at the beginning of the file, in the new form.
    ASSERT_TRUE(reader.Open(system, "C:\\zel\\c.dat", LineEnds::kBinary));
    EXPECT_EQ(std::string(buffer, reader.Read(buffer, sizeof buffer)), c.disk);
  }
}

TEST(TextStream, LinesAreBoundedAndTheUnterminatedLastOneIsReported) {
  CFakeSystem system;
  const std::string longLine(1500, 'x');
  system.WriteFile("C:\\zel\\l.dat", "one\r\n" + longLine + "\r\n\r\nlast");
  CFileReader reader;
  ASSERT_TRUE(reader.Open(system, "C:\\zel\\l.dat", LineEnds::kText));
  std::string line;
  EXPECT_EQ(reader.ReadLine(511, &line), CFileReader::Line::kComplete);
  EXPECT_EQ(line, "one");
  // A line cut at 511 bytes is still reported as complete, because its LF was found; the result
  // does not tell the caller about the cut.
  EXPECT_EQ(reader.ReadLine(511, &line), CFileReader::Line::kComplete);
  EXPECT_EQ(line, longLine.substr(0, 511));  // the rest of the long line is dropped, not a new line
  // An empty line is kComplete with empty text, so callers must test for kEnd, not for an empty
  // string.
  EXPECT_EQ(reader.ReadLine(511, &line), CFileReader::Line::kComplete);
  EXPECT_EQ(line, "");
  EXPECT_EQ(reader.ReadLine(511, &line), CFileReader::Line::kUnterminated);
  EXPECT_EQ(line, "last");
  EXPECT_EQ(reader.ReadLine(511, &line), CFileReader::Line::kEnd);
  // The end is stable: asking again gives kEnd again.
  EXPECT_EQ(reader.ReadLine(511, &line), CFileReader::Line::kEnd);
}

TEST(TextStream, MissingFileDoesNotOpen) {
  CFakeSystem system;
  CFileReader reader;
  EXPECT_FALSE(reader.Open(system, "C:\\zel\\none.dat", LineEnds::kText));
  EXPECT_FALSE(reader.Open(system, "", LineEnds::kText));
  char byte;
  // A reader with no open file reads zero bytes, the same as at the end of a file.
  EXPECT_EQ(reader.Read(&byte, 1), 0u);
}

TEST(TextStream, ReplacementIsCompleteOrNothing) {
  CFakeSystem system;
  const std::string path = "C:\\zel\\r.dat";
  ASSERT_TRUE(ReplaceFileContent(system, path, "first"));
  ASSERT_TRUE(ReplaceFileContent(system, path, "second, longer"));
  EXPECT_EQ(system.ReadFile(path), "second, longer");
  // Empty content is a valid replacement and leaves an empty file.
  ASSERT_TRUE(ReplaceFileContent(system, path, ""));
  EXPECT_EQ(system.ReadFile(path), "");

  // WriteFile of the fake does not go through MoveOver, so failReplace has no effect on it.
  system.WriteFile(path, "kept");
  system.failReplace = true;
  EXPECT_FALSE(ReplaceFileContent(system, path, "lost"));
  EXPECT_EQ(system.ReadFile(path), "kept");
  EXPECT_FALSE(system.Exists(path + ".new"));

  system.failReplace = false;
  // With failReplace off again, the failure comes from the absent folder: OpenFile of the fake
  // creates no folders.
  EXPECT_FALSE(ReplaceFileContent(system, "C:\\zel\\no such folder\\r.dat", "x"));
}

}  // namespace
}  // namespace zel
