// A Susie image plug-in for the tests, built once per behaviour (ZTP_BEHAVIOUR). It reads "ZTP1"
// pictures, a format of the tests' own:
//   "ZTP1", int32 width, int32 height, then width x |height| pixels of 3 bytes (blue, green,
//   red), rows from the top. A negative height asks for the picture to come back top-down.
// The preview plug-ins also export GetPreview (see the behaviours below).
// When the environment variable ZTP_LOG names a file, every load, unload and call appends a
// line "<plug-in file name> <event>" to it, so that a test sees which plug-ins were asked, in
// which order, and that each was unloaded before the next was loaded. Where ZTP_LOG_PROCESS is
// set too, each line starts with the id of the process that loaded the plug-in, so that a test
// sees which decoder process served which picture.
#include <windows.h>
#include <objbase.h>

#include "win/susie_interface.h"

#include <cstdint>
#include <cstring>

#define ZTP_DECODE 1         // decodes ZTP1 into a bottom-up (or top-down) 24-bit picture
#define ZTP_DECLINE 2        // declines every file
#define ZTP_FAIL 3           // accepts ZTP1, then GetPicture fails
#define ZTP_NO_GETPICTURE 4  // accepts every file, but has no GetPicture
#define ZTP_BAD_BITS 5       // accepts ZTP1 and hands back a 2-bit header
#define ZTP_SHORT 6          // accepts ZTP1; its header claims more rows than the pixel handle holds
#define ZTP_ANY 7            // accepts every file; anything but ZTP1 comes back as one magenta pixel
#define ZTP_CRASH 8          // accepts ZTP1, then GetPicture writes through a null pointer
#define ZTP_HANG 9           // accepts ZTP1, then GetPicture never returns
#define ZTP_NULL_PICTURE 10  // accepts ZTP1; GetPicture reports success but hands back no blocks
#define ZTP_HUGE 11          // accepts ZTP1; its header claims 2^31-1 x 2^31-1 pixels, its pixels are 16 bytes
#define ZTP_HELPER 12        // decodes as ZTP_DECODE, every pixel's blue byte from ztp_helper.dll beside it
// Decode as ZTP_DECODE and export GetPreview, which:
#define ZTP_PREVIEW 13                  // hands back a preview of 2 x 2 cyan pixels
#define ZTP_PREVIEW_NOT_IMPLEMENTED 14  // answers -1, not implemented
#define ZTP_PREVIEW_FAIL 15             // fails with 3, corrupted data
#define ZTP_PREVIEW_NO_BLOCKS 16        // reports success but hands back no blocks
// Crash in IsSupported, whatever the file (as an old plug-in does on every PNG):
#define ZTP_CRASH_SUPPORTED 17       // writes through a null pointer at once
#define ZTP_SLOW_CRASH_SUPPORTED 18  // does so after a second
#define ZTP_SLOW 19  // decodes as ZTP_DECODE, after GetPicture has waited for 3 seconds
#define ZTP_CRASH_INFO 20  // decodes as ZTP_DECODE; GetPluginInfo past the name writes through a null pointer
// Decode as ZTP_DECODE where GetPicture finds, and else fail with 8 (an internal error):
#define ZTP_COM 21     // COM set up on its thread as a single-threaded apartment (it imports the COM
                       // library and, as some real plug-ins do, leaves the set-up to the host)
#define ZTP_NO_COM 22  // the COM library not loaded in the process at all

#ifndef ZTP_BEHAVIOUR
#error ZTP_BEHAVIOUR must name the behaviour of the plug-in
#endif

#define EXPORT extern "C" __declspec(dllexport)

#if ZTP_BEHAVIOUR == ZTP_HELPER
// The library this plug-in imports, which lies in the plug-in folder beside it.
extern "C" __declspec(dllimport) unsigned char ZtpHelperBlue();
#endif

using zel::susie::PictureInfo;
using zel::susie::ProgressCallback;

namespace {

HINSTANCE g_module = nullptr;

void Log(const char* event) {
  char logPath[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableA("ZTP_LOG", logPath, sizeof logPath);
  if (length == 0 || length >= sizeof logPath) return;
  char modulePath[MAX_PATH] = {};
  ::GetModuleFileNameA(g_module, modulePath, sizeof modulePath);
  const char* name = modulePath;
  for (const char* p = modulePath; *p; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  char line[MAX_PATH + 64];
  char process[8];
  const bool withProcess = ::GetEnvironmentVariableA("ZTP_LOG_PROCESS", process, sizeof process) > 0;
  const int size = withProcess ? wsprintfA(line, "%lu %s %s\r\n", ::GetCurrentProcessId(), name, event)
                               : wsprintfA(line, "%s %s\r\n", name, event);
  HANDLE file = ::CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, line, static_cast<DWORD>(size), &written, nullptr);
  ::CloseHandle(file);
}

// The whole picture file, in a buffer from LocalAlloc; null when it cannot be read.
struct FileBytes {
  unsigned char* data = nullptr;
  DWORD size = 0;
  ~FileBytes() {
    if (data) ::LocalFree(data);
  }
};

bool ReadWholeFile(const char* path, FileBytes* bytes) {
  HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = ::GetFileSize(file, nullptr);
  bytes->data = static_cast<unsigned char*>(::LocalAlloc(LMEM_FIXED, size + 1));
  DWORD read = 0;
  const bool ok = bytes->data && ::ReadFile(file, bytes->data, size, &read, nullptr) && read == size;
  bytes->size = read;
  ::CloseHandle(file);
  return ok;
}

bool IsZtp(const unsigned char* head) { return std::memcmp(head, "ZTP1", 4) == 0; }

std::int32_t Int32At(const unsigned char* p) {
  return static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// The picture of a ZTP1 file: width, height (as stored) and where the pixels start.
struct ZtpPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  const unsigned char* pixels = nullptr;
};

bool ParseZtp(const FileBytes& file, ZtpPicture* picture) {
#if ZTP_BEHAVIOUR == ZTP_ANY
  static const unsigned char kMagenta[3] = {0xFF, 0x00, 0xFF};  // blue, green, red
  if (file.size < 12 || !IsZtp(file.data)) {
    picture->width = 1;
    picture->height = 1;
    picture->pixels = kMagenta;
    return true;
  }
#endif
  if (file.size < 12 || !IsZtp(file.data)) return false;
  picture->width = Int32At(file.data + 4);
  picture->height = Int32At(file.data + 8);
  const std::int32_t rows = picture->height < 0 ? -picture->height : picture->height;
  // Up to 8192 either way: large enough for a 6000x4000 photograph.
  if (picture->width <= 0 || picture->width > 8192 || rows == 0 || rows > 8192) return false;
  if (file.size - 12 < static_cast<DWORD>(picture->width) * rows * 3) return false;
  picture->pixels = file.data + 12;
  return true;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    Log("attach");
  } else if (reason == DLL_PROCESS_DETACH) {
    Log("detach");
  }
  return TRUE;
}

EXPORT int WINAPI GetPluginInfo(int infono, LPSTR buf, int buflen) {
  const char* texts[] = {"00IN", "ZEL test plug-in", "*.ztp", "ZTP1 test pictures"};
  if (infono < 0 || infono > 3 || buflen <= 0) return 0;
#if ZTP_BEHAVIOUR == ZTP_CRASH_INFO
  if (infono >= 2) *static_cast<volatile int*>(nullptr) = infono;
#endif
  lstrcpynA(buf, texts[infono], buflen);
  return lstrlenA(buf);
}

// dw is the address of the file's first 2,048 bytes (zero-filled past its end). The log says
// whether they are exactly the file's bytes followed by zeros.
EXPORT int WINAPI IsSupported(LPSTR filename, DWORD dw) {
  const unsigned char* head = reinterpret_cast<const unsigned char*>(static_cast<DWORD_PTR>(dw));
  if ((dw & 0xFFFF0000u) == 0) {
    Log("IsSupported handle");  // the old form that passes a file handle; the host must not use it
    return 0;
  }
  FileBytes file;
  bool same = ReadWholeFile(filename, &file);
  for (DWORD i = 0; same && i < 2048; ++i) same = head[i] == (i < file.size ? file.data[i] : 0);
  Log(same ? "IsSupported head-ok" : "IsSupported head-bad");
#if ZTP_BEHAVIOUR == ZTP_CRASH_SUPPORTED || ZTP_BEHAVIOUR == ZTP_SLOW_CRASH_SUPPORTED
  if (ZTP_BEHAVIOUR == ZTP_SLOW_CRASH_SUPPORTED) ::Sleep(1000);
  *static_cast<volatile int*>(nullptr) = 1;
  return 0;
#elif ZTP_BEHAVIOUR == ZTP_DECLINE
  return 0;
#elif ZTP_BEHAVIOUR == ZTP_NO_GETPICTURE || ZTP_BEHAVIOUR == ZTP_ANY
  return 1;
#else
  return IsZtp(head) ? 1 : 0;
#endif
}

EXPORT int WINAPI GetPictureInfo(LPSTR buf, LONG len, unsigned int flag, PictureInfo* info) {
  Log("GetPictureInfo");
  FileBytes file;
  ZtpPicture picture;
  if ((flag & 7) != 0 || len != 0 || !ReadWholeFile(buf, &file) || !ParseZtp(file, &picture)) return 2;
  info->left = 0;
  info->top = 0;
  info->width = picture.width;
  info->height = picture.height < 0 ? -picture.height : picture.height;
  info->x_density = 0;
  info->y_density = 0;
  info->colorDepth = 24;
  // Embedded text, which the caller frees.
  info->hInfo = ::LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 16);
  return 0;
}

#if ZTP_BEHAVIOUR != ZTP_NO_GETPICTURE
EXPORT int WINAPI GetPicture(LPSTR buf, LONG len, unsigned int flag, HLOCAL* pHBInfo, HLOCAL* pHBm,
                             ProgressCallback progress, LONG lData) {
  Log("GetPicture");
#if ZTP_BEHAVIOUR == ZTP_FAIL
  (void)buf, (void)len, (void)flag, (void)pHBInfo, (void)pHBm, (void)progress, (void)lData;
  return 2;
#elif ZTP_BEHAVIOUR == ZTP_CRASH
  (void)buf, (void)len, (void)flag, (void)pHBInfo, (void)pHBm, (void)progress, (void)lData;
  *static_cast<volatile int*>(nullptr) = 1;
  return 0;
#elif ZTP_BEHAVIOUR == ZTP_HANG
  (void)buf, (void)len, (void)flag, (void)pHBInfo, (void)pHBm, (void)progress, (void)lData;
  for (;;) ::Sleep(1000);
#elif ZTP_BEHAVIOUR == ZTP_NULL_PICTURE
  (void)buf, (void)len, (void)flag, (void)progress, (void)lData;
  *pHBInfo = nullptr;
  *pHBm = nullptr;
  return 0;
#elif ZTP_BEHAVIOUR == ZTP_HUGE
  (void)buf, (void)len, (void)flag, (void)progress, (void)lData;
  HLOCAL info = ::LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(BITMAPINFOHEADER));
  HLOCAL pixels = ::LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 16);
  BITMAPINFOHEADER* header = static_cast<BITMAPINFOHEADER*>(::LocalLock(info));
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = 0x7FFFFFFF;
  header->biHeight = 0x7FFFFFFF;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  ::LocalUnlock(info);
  *pHBInfo = info;
  *pHBm = pixels;
  return 0;
#else
#if ZTP_BEHAVIOUR == ZTP_SLOW
  ::Sleep(3000);  // a large photo's decode
#elif ZTP_BEHAVIOUR == ZTP_COM
  // CoInitializeEx answers S_FALSE only on a thread whose single-threaded apartment was set up
  // before; what it set up here itself is undone at once.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(com)) ::CoUninitialize();
  if (com != S_FALSE) return 8;
#elif ZTP_BEHAVIOUR == ZTP_NO_COM
  if (::GetModuleHandleA("ole32.dll") != nullptr) return 8;
#endif
  // Like several real plug-ins, this one calls the progress callback without looking at it.
  if (progress(0, 1, lData) != 0) return 1;
  FileBytes file;
  ZtpPicture picture;
  if ((flag & 7) != 0 || len != 0 || !ReadWholeFile(buf, &file) || !ParseZtp(file, &picture)) return 2;

  const bool topDown = picture.height < 0;
  const std::int32_t rows = topDown ? -picture.height : picture.height;
  const DWORD stride = (static_cast<DWORD>(picture.width) * 3 + 3) & ~3u;
  const DWORD pixelBytes = stride * rows;
  HLOCAL info = ::LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(BITMAPINFOHEADER));
  HLOCAL pixels = ::LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, pixelBytes);
  if (!info || !pixels) {
    if (info) ::LocalFree(info);
    if (pixels) ::LocalFree(pixels);
    return 4;
  }
  BITMAPINFOHEADER* header = static_cast<BITMAPINFOHEADER*>(::LocalLock(info));
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = picture.width;
  header->biHeight = topDown ? -rows : rows;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  header->biSizeImage = 0;  // as many plug-ins leave it
#if ZTP_BEHAVIOUR == ZTP_BAD_BITS
  header->biBitCount = 2;
#elif ZTP_BEHAVIOUR == ZTP_SHORT
  header->biHeight = rows * 10;
#endif
  ::LocalUnlock(info);

  unsigned char* out = static_cast<unsigned char*>(::LocalLock(pixels));
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::int32_t target = topDown ? y : rows - 1 - y;
    std::memcpy(out + target * stride, picture.pixels + static_cast<DWORD>(y) * picture.width * 3,
                static_cast<DWORD>(picture.width) * 3);
#if ZTP_BEHAVIOUR == ZTP_HELPER
    for (std::int32_t x = 0; x < picture.width; ++x) out[target * stride + x * 3] = ZtpHelperBlue();
#endif
  }
  ::LocalUnlock(pixels);
  progress(1, 1, lData);
  *pHBInfo = info;
  *pHBm = pixels;
  return 0;
#endif
}
#endif

#if ZTP_BEHAVIOUR >= ZTP_PREVIEW && ZTP_BEHAVIOUR <= ZTP_PREVIEW_NO_BLOCKS
EXPORT int WINAPI GetPreview(LPSTR buf, LONG len, unsigned int flag, HLOCAL* pHBInfo, HLOCAL* pHBm,
                             ProgressCallback progress, LONG lData) {
  Log("GetPreview");
  (void)buf, (void)len, (void)flag, (void)progress, (void)lData;
#if ZTP_BEHAVIOUR == ZTP_PREVIEW_NOT_IMPLEMENTED
  (void)pHBInfo, (void)pHBm;
  return -1;
#elif ZTP_BEHAVIOUR == ZTP_PREVIEW_FAIL
  (void)pHBInfo, (void)pHBm;
  return 3;
#elif ZTP_BEHAVIOUR == ZTP_PREVIEW_NO_BLOCKS
  *pHBInfo = nullptr;
  *pHBm = nullptr;
  return 0;
#else
  constexpr DWORD kStride = 8;  // two 3-byte pixels, padded to 4 bytes
  HLOCAL info = ::LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(BITMAPINFOHEADER));
  HLOCAL pixels = ::LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 2 * kStride);
  if (!info || !pixels) {
    if (info) ::LocalFree(info);
    if (pixels) ::LocalFree(pixels);
    return 4;
  }
  BITMAPINFOHEADER* header = static_cast<BITMAPINFOHEADER*>(::LocalLock(info));
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = 2;
  header->biHeight = 2;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  ::LocalUnlock(info);
  unsigned char* out = static_cast<unsigned char*>(::LocalLock(pixels));
  for (DWORD y = 0; y < 2; ++y) {
    for (DWORD x = 0; x < 2; ++x) {
      out[y * kStride + x * 3] = 0xFF;      // blue
      out[y * kStride + x * 3 + 1] = 0xFF;  // green
    }
  }
  ::LocalUnlock(pixels);
  *pHBInfo = info;
  *pHBm = pixels;
  return 0;
#endif
}
#endif
