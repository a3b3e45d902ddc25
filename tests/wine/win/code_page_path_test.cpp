// Wide paths into the code page (932 here) with the real conversions and the volume's short
// names: Wine's drives keep a short (8.3) name, plain ASCII, for every long or non-ASCII name.
#include "win/code_page_path.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "setup/dialog_driver.h"
#include "setup/drop_files.h"
#include "support/bench.h"

namespace zel {
namespace {

class CodePagePathTest : public ::testing::Test {
 protected:
  std::wstring WidePath(const std::wstring& name) const { return bench::Wide(m_scratch.Path()) + name; }

  bench::CScratchFolder m_scratch;
};

TEST_F(CodePagePathTest, NamesOutsideTheCodePageBecomeShortPathsToTheSameFile) {
  // "cafe.bmp" sits beside "café.bmp": a conversion that lets "é" become "e" opens the wrong one.
  ASSERT_TRUE(bench::WriteWideFile(WidePath(L"cafe.bmp"), "the other file"));
  const struct {
    const wchar_t* name;
    win::CodePagePath outcome;
    const char* asWritten;  // the code-page name when kept as written
  } cases[] = {
      {L"plain.bmp", win::CodePagePath::kAsWritten, "plain.bmp"},
      {L"写真 表～.bmp", win::CodePagePath::kAsWritten, "写真 表～.bmp"},  // 表 has 0x5C as its second byte
      {L"한국어 사진.bmp", win::CodePagePath::kShortName, nullptr},
      {L"café.bmp", win::CodePagePath::kShortName, nullptr},
      {L"😀.bmp", win::CodePagePath::kShortName, nullptr},
      {L"写真 café.bmp", win::CodePagePath::kShortName, nullptr},
  };
  int index = 0;
  for (const auto& c : cases) {
    const std::wstring path = WidePath(c.name);
    SCOPED_TRACE(index);
    const std::string content = "file " + std::to_string(index++);
    ASSERT_TRUE(bench::WriteWideFile(path, content));
    std::string converted = "stale";
    EXPECT_EQ(win::ToCodePagePath(path, &converted), c.outcome);
    if (c.asWritten != nullptr) {
      EXPECT_EQ(converted, m_scratch / c.asWritten);
    } else {
      EXPECT_TRUE(bench::IsAscii(converted)) << converted;
      EXPECT_EQ(converted.find('?'), std::string::npos) << converted;
    }
    EXPECT_EQ(bench::ReadCodePagePath(converted), content) << converted;
  }
}

TEST_F(CodePagePathTest, WithoutAShortNameNothingIsGiven) {
  // No such file, so the volume has no short name for it.
  // (Names outside the code page stay out of the check macros, which quote their arguments.)
  const std::wstring missing = WidePath(L"없는 파일.bmp");
  std::string converted = "stale";
  EXPECT_EQ(win::ToCodePagePath(missing, &converted), win::CodePagePath::kNoShortName);
  EXPECT_EQ(converted, "");

  // A volume that keeps no short names gives the long path back, or nothing at all.
  const std::wstring existing = WidePath(L"한국어.bmp");
  ASSERT_TRUE(bench::WriteWideFile(existing, "x"));
  const auto noShortNames = [](const std::wstring& path) { return path; };
  const auto noAnswer = [](const std::wstring&) { return std::wstring(); };
  EXPECT_EQ(win::ToCodePagePath(existing, &converted, noShortNames), win::CodePagePath::kNoShortName);
  EXPECT_EQ(win::ToCodePagePath(existing, &converted, noAnswer), win::CodePagePath::kNoShortName);
  EXPECT_EQ(converted, "");

  // A name the code page holds needs no short name at all.
  EXPECT_EQ(win::ToCodePagePath(WidePath(L"写真.bmp"), &converted, noAnswer), win::CodePagePath::kAsWritten);
  EXPECT_EQ(converted, m_scratch / "写真.bmp");
}

TEST(CodePageText, RoundTripFindsEveryLoss) {
  std::string bytes;
  EXPECT_TRUE(win::ToCodePageLossless(L"", &bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(win::ToCodePageLossless(L"C:\\壁紙\\ソ表.bmp", &bytes));
  EXPECT_EQ(bytes, "C:\\壁紙\\ソ表.bmp");
  EXPECT_EQ(win::FromCodePage(bytes), L"C:\\壁紙\\ソ表.bmp");
  for (const wchar_t* lossy : {L"é", L"Å", L"ß", L"한", L"😀", L"\xD800"}) {
    bytes = "unchanged";
    EXPECT_FALSE(win::ToCodePageLossless(std::wstring(L"C:\\") + lossy + L".bmp", &bytes)) << bench::Narrow(lossy);
    EXPECT_EQ(bytes, "unchanged");
  }
}

}  // namespace
}  // namespace zel
