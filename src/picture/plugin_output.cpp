// The converter's plug-in output: a picture the plug-ins decoded written as a bitmap file, or
// handed from the decoder's blocks straight to a conversion.
#include "picture/wallpaper_converter.h"

#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "picture/bitmap_file.h"
#include "picture/bitmap_layout.h"
#include "picture/picture_decoder.h"
#include "shared/system.h"

namespace zel {

namespace {

// The bytes at the start of a picture that the plug-ins are shown.
constexpr std::size_t kPictureHeadSize = 2048;

}  // namespace

BitmapWrite CWallpaperConverter::WriteBitmapFile(const std::string& path, ByteBlock info, ByteBlock pixels) {
  std::uint8_t fileHeader[kFileHeaderSize];
  std::size_t infoBytes = 0, imageBytes = 0;
  if (!PlanBitmapFile(info, pixels, fileHeader, &infoBytes, &imageBytes)) return BitmapWrite::kBadBlocks;

  CUniqueFile file = m_system.OpenFile(path, "wb");
  if (!file) return BitmapWrite::kFileFailed;
  const bool written = WriteAll(file.Get(), fileHeader, kFileHeaderSize) &&
                       WriteAll(file.Get(), info.data, infoBytes) && WriteAll(file.Get(), pixels.data, imageBytes);
  if (file.Close() && written) return BitmapWrite::kWritten;
  m_system.RemoveFile(path);  // a part of a picture is no picture
  return BitmapWrite::kFileFailed;
}

bool CWallpaperConverter::ReadPictureHead(const std::string& picture, std::vector<char>* head) {
  // The plug-ins look at the file's first bytes to tell whether they know the picture.
  head->assign(kPictureHeadSize, '\0');
  CUniqueFile file = m_system.OpenFile(picture, "rb");
  if (!file) return false;
  static_cast<void>(std::fread(head->data(), 1, head->size(), file.Get()));  // a short file leaves zeros
  return true;
}

PluginDecode CWallpaperConverter::DecodeWithPlugin(const std::string& picture, const std::string& target,
                                                   const std::string& pluginFolder) {
  std::vector<char> head;
  if (!ReadPictureHead(picture, &head)) return PluginDecode::kPictureUnreadable;
  BitmapWrite written = BitmapWrite::kWritten;
  const bool decoded = m_decoder.Decode(picture, head, pluginFolder, [&](ByteBlock info, ByteBlock pixels) {
    written = WriteBitmapFile(target, info, pixels);
  });
  if (!decoded) return PluginDecode::kNotDecoded;
  switch (written) {
    case BitmapWrite::kWritten:
      return PluginDecode::kWritten;
    case BitmapWrite::kFileFailed:
      return PluginDecode::kFileFailed;
    case BitmapWrite::kBadBlocks:
      break;
  }
  return PluginDecode::kBadBlocks;
}

PluginDecode CWallpaperConverter::DecodeWithPlugin(const std::string& picture, const std::string& pluginFolder,
                                                   const std::function<bool(SourceBitmap&)>& convert) {
  std::vector<char> head;
  if (!ReadPictureHead(picture, &head)) return PluginDecode::kPictureUnreadable;
  PluginDecode result = PluginDecode::kWritten;
  const bool decoded = m_decoder.Decode(picture, head, pluginFolder, [&](ByteBlock info, ByteBlock pixels) {
    try {
      SourceBitmap source;
      bool refused = false;
      if (!TakeDecodedBlocks(info, pixels, &source, &refused)) {
        result = refused ? PluginDecode::kBadBlocks : PluginDecode::kNotConverted;
        return;
      }
      result = convert(source) ? PluginDecode::kWritten : PluginDecode::kNotConverted;
    } catch (const std::bad_alloc&) {
      result = PluginDecode::kNotConverted;
    }
  });
  return decoded ? result : PluginDecode::kNotDecoded;
}

}  // namespace zel
