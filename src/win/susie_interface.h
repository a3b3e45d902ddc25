// The Susie image plug-in interface as both sides see it: the byte-packed picture-information
// record and the stdcall entry points of an import plug-in (*.spi). Shared by the changer's
// plug-in host and the bundled plug-in.
#pragma once

#include <windows.h>

namespace zel::susie {

#pragma pack(push, 1)
struct PictureInfo {
  LONG left;
  LONG top;
  LONG width;
  LONG height;
  WORD x_density;
  WORD y_density;
  SHORT colorDepth;
  HLOCAL hInfo;  // text embedded in the picture, or null; the caller frees it
};
#pragma pack(pop)
static_assert(sizeof(PictureInfo) == 26, "PictureInfo is packed to 26 bytes, as the plug-ins lay it out");

// A non-zero answer asks the plug-in to stop (result 1).
using ProgressCallback = int(WINAPI*)(int nNum, int nDenom, LONG lData);
using GetPluginInfoProc = int(WINAPI*)(int infono, LPSTR buf, int buflen);
using IsSupportedProc = int(WINAPI*)(LPSTR filename, DWORD dw);
using GetPictureInfoProc = int(WINAPI*)(LPSTR buf, LONG len, unsigned int flag, PictureInfo* info);
using GetPictureProc = int(WINAPI*)(LPSTR buf, LONG len, unsigned int flag, HLOCAL* hInfo, HLOCAL* hBm,
                                    ProgressCallback progress, LONG lData);

}  // namespace zel::susie
