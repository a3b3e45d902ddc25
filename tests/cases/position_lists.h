// What the settings dialog's two lists show for each display position the lists can show (0 to
// 14): the placement and the mirror doubling. The native form tests and the Wine tests of the real
// dialog check the same table.
#pragma once

#include <cstdint>

namespace zel::cases {

struct PositionListRow {
  std::int32_t stored;
  const char* position;
  const char* mirror;
};

inline constexpr const char kNoMirror[] = "鏡像なし";
inline constexpr const char kMirrorRight[] = "右に鏡像";
inline constexpr const char kMirrorLeft[] = "左に鏡像";

inline constexpr PositionListRow kPositionListRows[] = {
    {0, "中央", kNoMirror},              {1, "並べる", kNoMirror},          {2, "画面の大きさにあわせる", kNoMirror},
    {3, "中央", kMirrorRight},           {4, "並べる", kMirrorRight},       {5, "画面の大きさにあわせる", kMirrorRight},
    {6, "中央", kMirrorLeft},            {7, "並べる", kMirrorLeft},        {8, "画面の大きさにあわせる", kMirrorLeft},
    {9, "画面全体に拡大", kNoMirror},    {10, "画面に収める", kNoMirror},
    {11, "画面全体に拡大", kMirrorRight}, {12, "画面に収める", kMirrorRight},
    {13, "画面全体に拡大", kMirrorLeft},  {14, "画面に収める", kMirrorLeft},
};

}  // namespace zel::cases
