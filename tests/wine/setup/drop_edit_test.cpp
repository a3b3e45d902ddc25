// The editor's drop-enabled edit field in this process.
#include "setup/drop_edit.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "setup/control_host.h"
#include "setup/dialog_driver.h"
#include "setup/drop_files.h"
#include "support/bench.h"

namespace zel {
namespace {

using DropEdit = bench::CControlHost;
using bench::kFieldId;

// Sends drop messages straight to an edit field that CDropEdit has attached to and checks the text
// it then holds. SendMessage returns only after the drop is handled, so the text can be read at
// once. One test uses code-page names, the other wide names that CP932 cannot express.
TEST_F(DropEdit, FirstOfSeveralDroppedFilesReplacesTheText) {
  CDropEdit edit;
  ASSERT_TRUE(edit.Attach(m_hHost, kFieldId));
  // The fixture creates the field without extended styles, so this one must come from Attach.
  EXPECT_TRUE(::GetWindowLongA(m_hField, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  ::SetWindowTextA(m_hField, "C:\\old.bmp");
  ::SendMessageA(m_hField, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(bench::MakeDrop({"C:\\壁紙\\表.bmp", "C:\\b.bmp", "C:\\c.bmp"})), 0);
  // In CP932 the second byte of 表 is a backslash, so this name shows up any bytewise path
  // handling.
  EXPECT_EQ(edit.Text(), "C:\\壁紙\\表.bmp");
  // Other messages still reach the edit control itself.
  ::SendMessageA(m_hField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("typed"));
  EXPECT_EQ(edit.Text(), "typed");
}

TEST_F(DropEdit, ANameOutsideTheCodePageGivesItsShortPathOrAMessage) {
  CDropEdit edit;
  ASSERT_TRUE(edit.Attach(m_hHost, kFieldId));
  bench::CScratchFolder scratch;
  const std::wstring picture = bench::Wide(scratch.Path()) + L"😀 사진.bmp";
  ASSERT_TRUE(bench::WriteWideFile(picture, "the picture"));
  ::SendMessageW(m_hField, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeWideDrop({picture, L"C:\\b.bmp"})), 0);
  const std::string shortPath = edit.Text();
  EXPECT_TRUE(bench::IsAscii(shortPath)) << shortPath;
  // A question mark would be the substitute for a character lost in conversion.
  EXPECT_EQ(shortPath.find('?'), std::string::npos) << shortPath;
  EXPECT_EQ(shortPath.rfind(scratch.Path().substr(0, 3), 0), 0u) << shortPath;  // a full path
  EXPECT_EQ(bench::ReadCodePagePath(shortPath), "the picture");

  // Without a short name the field keeps its text and the message names the file.
  const std::wstring gone = bench::Wide(scratch.Path()) + L"Île de Ré.bmp";
  // No file is created under this name, so it has no short path. The send blocks in the message
  // box until the helper's thread presses OK.
  const std::wstring shown = bench::AnswerMessageBox([&] {
    ::SendMessageW(m_hField, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeWideDrop({gone})), 0);
  }, "unusable-name-message");
  EXPECT_NE(shown.find(gone), std::wstring::npos) << bench::Narrow(shown);
  EXPECT_EQ(edit.Text(), shortPath);
}

}  // namespace
}  // namespace zel
