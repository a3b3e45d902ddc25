// The paint and selection scopes: what a device context has selected before, in and after a
// scope, and that a window's paint is ended (its update region validated) when the scope goes.
#include "win/gdi_scope.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "win/unique_handle.h"

namespace zel {
namespace {

TEST(GdiScope, SelectionIsPutBackAtTheScopesEndAndANullObjectSelectsNothing) {
  win::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  // A new memory context made from nullptr matches the screen, and a colour bitmap can be selected
  // only into a context of its own format, so the 32-bit bitmaps below need a 32-bit screen.
  ASSERT_TRUE(dc);
  win::UniqueGdiObject bitmap(::CreateBitmap(4, 4, 1, 32, nullptr));
  win::UniqueGdiObject other(::CreateBitmap(2, 2, 1, 32, nullptr));
  ASSERT_TRUE(bitmap && other);
  // A new memory context already holds a 1 by 1 monochrome stock bitmap; this handle is what must
  // be back at the end.
  const HGDIOBJ original = ::GetCurrentObject(dc.Get(), OBJ_BITMAP);
  {
    // The scope must end before the bitmaps are destroyed, since GDI does not delete a bitmap that
    // is still selected into a context.
    const win::CScopedSelectObject selected(dc.Get(), bitmap.Get());
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
    {
      const win::CScopedSelectObject inner(dc.Get(), other.Get());
      EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), other.Get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get()) << "the inner scope put back the wrong one";
    {
      // Checked both inside the scope and after it, because its end must not put back a null
      // handle either.
      const win::CScopedSelectObject none(dc.Get(), nullptr);
      EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get()) << "a null selection changed the selection";
  }
  EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BITMAP), original);
}

TEST(GdiScope, PaintDcEndsThePaintAndValidatesTheWindow) {
  // The window must be visible, as a hidden one gathers no update region.
  HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  ::InvalidateRect(window, nullptr, FALSE);
  // Without this check the last one could pass on a window that never had anything to paint.
  ASSERT_TRUE(::GetUpdateRect(window, nullptr, FALSE));
  {
    const win::CPaintDc paint(window);
    EXPECT_NE(paint.Get(), nullptr);
  }
  EXPECT_FALSE(::GetUpdateRect(window, nullptr, FALSE)) << "the paint was not ended";
  ::DestroyWindow(window);
}

}  // namespace
}  // namespace zel
