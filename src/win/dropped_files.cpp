#include "win/dropped_files.h"

#include <limits>

#include "win/unique_handle.h"

namespace zel::win {

namespace {

// A shell drop, released with DragFinish.
struct DropTraits {
  using Handle = HDROP;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DragFinish(h); }
};

// The file index for which DragQueryFile answers with the number of files in the drop.
constexpr UINT kFileCountQuery = std::numeric_limits<UINT>::max();

}  // namespace

std::vector<std::wstring> DroppedFiles(HDROP drop) {
  const CUniqueHandle<DropTraits> owner(drop);
  std::vector<std::wstring> paths;
  const UINT count = ::DragQueryFileW(drop, kFileCountQuery, nullptr, 0);
  paths.reserve(count);
  for (UINT i = 0; i < count; ++i) {
    // Without a buffer the call gives the path's length in characters, its closing NUL not counted.
    const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
    const UINT copied = ::DragQueryFileW(drop, i, &path[0], length + 1);
    path.resize(copied <= length ? copied : length);
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace zel::win
