// The wallpaper converter: reads a Windows bitmap, optionally doubles it with its mirror image,
// scales its brightness and writes the temporary wallpaper bitmap (or renders it for Fill and
// Fit); does the same straight from the blocks of a picture that a Susie plug-in decoded into
// memory, or writes those blocks as a bitmap file. Window-free byte work; the plug-ins are reached
// through the decoder it is given (IPictureDecoder).
//
// The member GetTempPath has the name of a windows.h macro: Win32 files include
// "win/windows_api.h" first, which removes it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "picture/display_position.h"
#include "picture/in_memory_bitmap.h"
#include "shared/monitor_rect.h"
#include "shared/unique_file.h"

namespace zel {

class CDesktopCanvas;
class IPictureDecoder;
class ISystem;
struct Layout;
struct RenderedPicture;
struct ScreenLayout;
struct SourceBitmap;
struct TargetRows;

// The desktop of several monitors that one canvas is rendered for: every monitor's rectangle on
// the virtual screen, the desktop colour (0x00BBGGRR, as the system gives it) and whether the
// canvas is rolled by the virtual screen's origin for a desktop that tiles it.
struct CanvasScreens {
  std::vector<MonitorRect> monitors;
  std::uint32_t background = 0;
  bool rolled = false;
};

// How writing a decoded picture as a bitmap file ended.
enum class BitmapWrite {
  kWritten,
  kFileFailed,  // the file cannot be created or written (a partly written one is removed)
  kBadBlocks,   // a bit count other than 1, 4, 8, 16, 24 or 32, or a header describing more than the
                // blocks hold: nothing is written
};

// How decoding a picture with the plug-ins and writing it as a bitmap file ended.
enum class PluginDecode {
  kWritten,
  kPictureUnreadable,  // the picture cannot be opened
  kNotDecoded,         // no plug-in decoded it
  kFileFailed,         // decoded, but the writer's kFileFailed
  kBadBlocks,          // decoded, but the writer's kBadBlocks
  kNotConverted,       // decoded into blocks the writer takes, but the conversion of them failed
};

class CWallpaperConverter {
 public:
  // Files are reached through system; pictures that are no bitmap are decoded by decoder.
  CWallpaperConverter(ISystem& system, IPictureDecoder& decoder) : m_system(system), m_decoder(decoder) {}
  virtual ~CWallpaperConverter() = default;
  CWallpaperConverter(const CWallpaperConverter&) = delete;
  CWallpaperConverter& operator=(const CWallpaperConverter&) = delete;

  // Stores the full path of name as the temporary bitmap path.
  void SetTempPath(const std::string& name);
  std::string GetTempPath() const { return m_strTempPath; }

  // The threads each rendering (Fill, Fit, a canvas monitor's) is spread over, as
  // CPictureRenderer takes them: 0, the default, as many as CWorkerThreads offers. The bytes are
  // the same with any number.
  void SetRenderThreads(unsigned threads) { m_nRenderThreads = threads; }

  // True when the extension of the path's file name (after its last dot) is "bmp" in any case.
  static bool IsBitmapFile(const std::string& path);

  // Reads the bitmap at source, doubles it with its mirror image when doubling is set (the mirror
  // on the left when mirrorFirst is set), scales its brightness by percent and writes it to the
  // temporary bitmap path. True when written; false when the source cannot be used or the
  // temporary bitmap cannot be written (at once for a missing or unwritable folder; after a few
  // seconds when another program keeps it open).
  bool ConvertBitmap(const std::string& source, bool doubling, bool mirrorFirst, int percent);

  // Reads the bitmap at source, doubles it as ConvertBitmap does, renders it for the screen with
  // the placement (Fill or Fit, see CPictureRenderer), scales the brightness of the rendered
  // pixels by percent and writes the 24-bit result to the temporary bitmap path. True when
  // written; false when the source cannot be used or rendered, or the temporary bitmap cannot be
  // written.
  bool RenderBitmap(const std::string& source, bool doubling, bool mirrorFirst, int percent, Placement placement,
                   const ScreenLayout& screen);

  // Writes a decoded picture as a bitmap file.
  BitmapWrite WriteBitmapFile(const std::string& path, ByteBlock info, ByteBlock pixels);

  // Lets the decoder's first plug-in in pluginFolder (ending with "\") that accepts the picture
  // decode it and writes the result as a bitmap file at target.
  PluginDecode DecodeWithPlugin(const std::string& picture, const std::string& target, const std::string& pluginFolder);
  // The same decode with no file in between: while the decoded blocks are valid they are taken as
  // the source that the bitmap file of them would give (TakeDecodedBlocks) and handed to convert,
  // which writes the temporary bitmap from them with ConvertSource or RenderSource (kWritten when
  // it returns true, kNotConverted when it returns false). The writer's kBadBlocks refuse the
  // blocks here too; kFileFailed does not occur.
  PluginDecode DecodeWithPlugin(const std::string& picture, const std::string& pluginFolder,
                                const std::function<bool(SourceBitmap&)>& convert);

  // ConvertBitmap and RenderBitmap of a source already open: a bitmap file, or a plug-in's blocks
  // in memory. The result is byte for byte the same for both kinds of source.
  bool ConvertSource(SourceBitmap& source, bool doubling, bool mirrorFirst, int percent);
  bool RenderSource(SourceBitmap& source, bool doubling, bool mirrorFirst, int percent, Placement placement,
                    const ScreenLayout& screen);

  // RenderBitmap and RenderSource for a desktop of several monitors: the 24-bit temporary bitmap
  // is one canvas of the virtual screen's size (CDesktopCanvas), each monitor's rectangle the
  // picture (doubled first where asked) filled or fitted for that monitor's own size and centred
  // in it, rendered straight into the canvas, the rest the desktop colour; rolled for tiling
  // where desktop asks, the brightness of every pixel scaled by percent. A file of 24-bit rows is
  // read band by band again for each monitor; other files are read whole once. False when the
  // source cannot be used or rendered, the monitors make no canvas (none, an empty one, a side
  // above kMaxScreenSide, too little memory) or the temporary bitmap cannot be written.
  bool RenderCanvasBitmap(const std::string& source, bool doubling, bool mirrorFirst, int percent, Placement placement,
                          const CanvasScreens& desktop);
  bool RenderCanvasSource(SourceBitmap& source, bool doubling, bool mirrorFirst, int percent, Placement placement,
                          const CanvasScreens& desktop);

  // A canvas of several monitors with a picture of its own on each (the loop's "a different
  // picture on each monitor"): BeginCanvas lays it out for the desktop and makes every pixel the
  // desktop colour; DrawCanvasMonitor draws one picture into one monitor's rectangle by the
  // display row: Fill and Fit rendered for the monitor's size as RenderCanvasSource renders them,
  // centre, tile and stretch of the picture doubled where the row asks and its brightness scaled
  // by percent as ConvertSource scales it (CDesktopCanvas::Place). A picture that cannot be drawn
  // leaves the rectangle in the desktop colour and gives false. FinishCanvas rolls the canvas
  // where desktop asks, scales the brightness of Fill and Fit as RenderCanvasSource does, and
  // writes the temporary bitmap. Each is false when memory is short; FinishCanvas also when the
  // bitmap cannot be written.
  bool BeginCanvas(CDesktopCanvas& canvas, const CanvasScreens& desktop);
  bool DrawCanvasMonitor(CDesktopCanvas& canvas, std::size_t index, SourceBitmap& source, const DisplayRow& row,
                         int percent);
  bool FinishCanvas(CDesktopCanvas& canvas, const DisplayRow& row, int percent, const CanvasScreens& desktop);

  // Finds the picture on disk: its folder is searched with its name as the pattern, and the
  // result is the first match with the spelling stored on disk. When nothing matches, the base
  // wallpaper is looked up the same way; none when that is missing too.
  std::optional<std::string> ResolvePicture(const std::string& picture, const std::string& baseWallpaper) const;

  // Steps of ConvertBitmap, each in place on the picture. DoubleWidth makes every row the row
  // followed by its mirror image (or the mirror image first), widening the rows inside the pixel
  // block; false, with the picture unchanged, when it cannot be doubled (compressed pixels,
  // missing rows, sizes too large).
  bool DoubleWidth(InMemoryBitmap& bitmap, bool mirrorFirst);
  // Scales the colours by percent: the pixel bytes at 24 bits; at 16 and 32 bits each pixel's
  // red, green and blue channels (5-5-5 and 8-8-8 uncompressed, or the bit-field masks), with
  // alpha and unused bits untouched; the colour table at 1, 4 and 8 bits. The remainder is
  // dropped, results are clamped to the channel's range; 0 and 100 change nothing.
  void AdjustBrightness(InMemoryBitmap& bitmap, int percent);

 private:
  // Writes the file header and the blocks to the temporary bitmap, waiting while another program
  // holds it. False when it cannot be opened or written (a partly written one is removed).
  bool WriteTempBitmap(const std::uint8_t* fileHeader, const std::vector<std::uint8_t>& info, const std::uint8_t* pixels,
                       std::size_t pixelBytes);
  // Opens the temporary bitmap for writing, waiting (about five seconds at most) only while
  // another program holds it; empty when it cannot be opened.
  CUniqueFile OpenTempBitmap();
  // Renders the source for screen into out, or into target's rows where target is given.
  bool DrawSource(SourceBitmap& source, bool doubling, bool mirrorFirst, Placement placement, const ScreenLayout& screen,
                  RenderedPicture* out, const TargetRows* target);
  // Writes rendered rows as the 24-bit temporary bitmap (a 40-byte header, bottom-up).
  bool WriteRendered(const RenderedPicture& rendered);
  // ConvertSource with the whole pixel block read into memory first (run-length pixels, or a
  // source that is the temporary bitmap itself).
  bool ConvertWhole(SourceBitmap& source, bool doubling, bool mirrorFirst, int percent);
  // The first bytes of picture, which the plug-ins are shown; false when it cannot be opened.
  bool ReadPictureHead(const std::string& picture, std::vector<char>* head);
  // ConvertBitmap for uncompressed pixels, read from the source (the file at the pixel offset) a band
  // of rows at a time, each row dimmed and doubled in one pass, and written band by band; the
  // result is byte for byte what the whole-picture steps give. False when the temporary bitmap
  // cannot be written (a partly written one is removed).
  bool ConvertInBands(SourceBitmap& source, const Layout& layout, std::uint8_t* fileHeader, std::vector<std::uint8_t> info,
                      std::uint64_t imageBytes, bool doubling, bool mirrorFirst, int percent);

  ISystem& m_system;
  IPictureDecoder& m_decoder;
  std::string m_strTempPath;
  unsigned m_nRenderThreads = 0;
};

}  // namespace zel
