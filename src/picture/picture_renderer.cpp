#include "picture/picture_renderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "picture/bitmap_layout.h"
#include "picture/box_reduction.h"
#include "picture/pixel_rows.h"
#include "picture/resampler.h"
#include "picture/worker_threads.h"

namespace zel {

namespace {

bool AnyAlpha(const std::uint8_t* data, std::size_t stride, std::uint32_t width, std::uint32_t rows) {
  for (std::uint32_t r = 0; r < rows; ++r) {
    const std::uint8_t* p = data + r * stride + 3;
    for (std::uint32_t x = 0; x < width; ++x, p += 4) {
      if (*p != 0) return true;
    }
  }
  return false;
}

// How the picture's rows become the resampler's: used as they are where they already hold 8-bit
// blue, green, red (and alpha) bytes, otherwise widened to 8 bits a channel (palette pictures,
// 16 bits and other bit fields). A 32-bit picture whose alpha is 0 in every pixel counts as
// opaque: most programs that write 32 bits leave the fourth byte 0.
struct RowWidening {
  bool widen = false;  // false: the rows are used as they are
  int channels = 3;
  bool alpha = false;  // channel 3 is alpha (otherwise a fourth channel is ignored)
  unsigned bitCount = 24;
  std::uint32_t width = 0;
  Channel red{0}, green{0}, blue{0}, alphaChannel{0};
  const std::uint8_t* table = nullptr;
  std::size_t tableEntries = 0;

  // Rows of the picture's width, widened into out (width x channels bytes).
  void Row(const std::uint8_t* in, std::uint8_t* out) const {
    for (std::uint32_t x = 0; x < width; ++x, out += channels) {
      if (bitCount <= 8) {
        const unsigned bits = bitCount;
        const unsigned perByte = 8 / bits;
        const unsigned index = (in[x / perByte] >> (8 - bits * (x % perByte + 1))) & ((1u << bits) - 1);
        if (index < tableEntries) {
          std::memcpy(out, table + 4 * index, 3);
        } else {
          std::memset(out, 0, 3);  // an index beyond the table: black
        }
        continue;
      }
      const std::uint32_t pixel = bitCount == 16 ? Get16(in + 2 * x) : Get32(in + 4 * x);
      out[0] = blue.Byte(pixel);
      out[1] = green.Byte(pixel);
      out[2] = red.Byte(pixel);
      if (alpha) out[3] = alphaChannel.Byte(pixel);
    }
  }
};

// The widening of the picture whose rows (layout.stride apart) lie at pixels; false when its
// colour masks are missing.
bool PrepareWidening(const std::vector<std::uint8_t>& info, const Layout& layout, const std::uint8_t* pixels,
                     RowWidening* widening) {
  const std::size_t stride = static_cast<std::size_t>(layout.stride);
  widening->bitCount = layout.bitCount;
  widening->width = layout.width;
  if (layout.bitCount == 24) return true;

  std::array<std::uint32_t, 3> masks = {0, 0, 0};
  std::uint32_t alphaMask = 0;
  if (layout.bitCount >= 16) {
    if (!ReadColourMasks(info, layout, &masks)) return false;
    alphaMask = ReadAlphaMask(info, layout);
  }
  if (layout.bitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0x00FF00 && masks[2] == 0x0000FF &&
      (alphaMask == 0 || alphaMask == 0xFF000000u)) {
    widening->channels = 4;
    widening->alpha = alphaMask != 0 && AnyAlpha(pixels, stride, layout.width, layout.rows);
    return true;
  }

  widening->widen = true;
  widening->red = Channel(masks[0]);
  widening->green = Channel(masks[1]);
  widening->blue = Channel(masks[2]);
  widening->alphaChannel = Channel(layout.bitCount == 32 ? alphaMask : 0);
  bool anyAlpha = false;
  if (widening->alphaChannel.mask != 0) {
    for (std::uint32_t r = 0; r < layout.rows && !anyAlpha; ++r) {
      const std::uint8_t* p = pixels + r * stride;
      for (std::uint32_t x = 0; x < layout.width && !anyAlpha; ++x, p += 4) {
        anyAlpha = (Get32(p) & widening->alphaChannel.mask) != 0;
      }
    }
  }
  widening->channels = anyAlpha ? 4 : 3;
  widening->alpha = anyAlpha;
  // The colour table: the entries after the header, at most one per index value.
  const std::size_t tableStart = layout.headerSize;
  widening->tableEntries =
      layout.bitCount <= 8 ? std::min<std::size_t>((info.size() - tableStart) / 4, std::size_t{1} << layout.bitCount) : 0;
  widening->table = info.data() + tableStart;
  return true;
}

// The rows of a picture in memory, band by band: where they lie when they need neither widening
// nor doubling, otherwise widened and doubled with their mirror image row by row into a band of
// their own. Each source row is read once for each band that asks for it.
class CBlockRows : public CPictureRenderer::IRowSource {
 public:
  CBlockRows(const std::uint8_t* pixels, std::size_t stride, const RowWidening& widening, bool doubling, bool mirrorFirst)
      : m_pPixels(pixels),
        m_nStride(stride),
        m_widening(widening),
        m_bDoubling(doubling),
        m_bMirrorFirst(mirrorFirst),
        m_nPixelBytes(static_cast<std::size_t>(widening.channels)),
        m_nOutStride(widening.widen || doubling
                         ? static_cast<std::size_t>(widening.width) * m_nPixelBytes * (doubling ? 2 : 1)
                         : stride) {
    if (!widening.widen) m_nPixelBytes = widening.bitCount / 8;
    if (!widening.widen && doubling) m_nOutStride = static_cast<std::size_t>(RowStride(2ull * widening.width, widening.bitCount));
  }

  // Rows read where they lie stay valid as long as the block.
  bool RowsStay() const override { return !m_widening.widen && !m_bDoubling; }

  const std::uint8_t* Rows(std::uint32_t first, std::uint32_t count, std::size_t* stride) override {
    const std::uint8_t* in = m_pPixels + static_cast<std::size_t>(first) * m_nStride;
    *stride = m_nOutStride;
    if (!m_widening.widen && !m_bDoubling) return in;
    m_band.resize(static_cast<std::size_t>(count) * m_nOutStride);
    if (m_widening.widen && m_bDoubling) m_widened.resize(static_cast<std::size_t>(m_widening.width) * m_nPixelBytes);
    for (std::uint32_t r = 0; r < count; ++r, in += m_nStride) {
      std::uint8_t* out = m_band.data() + static_cast<std::size_t>(r) * m_nOutStride;
      const std::uint8_t* row = in;
      if (m_widening.widen) {
        std::uint8_t* widened = m_bDoubling ? m_widened.data() : out;
        m_widening.Row(in, widened);
        row = widened;
      }
      if (m_bDoubling) {
        DoubleRow(row, out, m_nOutStride, m_widening.width, static_cast<unsigned>(8 * m_nPixelBytes), m_bMirrorFirst);
      }
    }
    return m_band.data();
  }

 private:
  const std::uint8_t* m_pPixels;
  std::size_t m_nStride;
  const RowWidening& m_widening;
  bool m_bDoubling;
  bool m_bMirrorFirst;
  std::size_t m_nPixelBytes;  // bytes of a pixel in the rows handed out before doubling
  std::size_t m_nOutStride;
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> m_band;
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> m_widened;
};

std::uint32_t ScaledSide(double side) {
  const double rounded = std::floor(side + 0.5);
  if (rounded < 1) return 1;
  if (rounded > INT_MAX) return INT_MAX;
  return static_cast<std::uint32_t>(rounded);
}

}  // namespace

PlacedPicture CPictureRenderer::Place(std::uint32_t pictureWidth, std::uint32_t pictureHeight, Placement placement,
                                      std::uint32_t screenWidth, std::uint32_t screenHeight) {
  const double sx = static_cast<double>(screenWidth) / pictureWidth;
  const double sy = static_cast<double>(screenHeight) / pictureHeight;
  const double scale = placement == Placement::kFill ? std::max(sx, sy) : std::min(sx, sy);
  PlacedPicture placed;
  placed.width = ScaledSide(pictureWidth * scale);
  placed.height = ScaledSide(pictureHeight * scale);
  placed.left = static_cast<std::int64_t>(screenWidth / 2) - static_cast<std::int64_t>(placed.width / 2);
  placed.top = static_cast<std::int64_t>(screenHeight / 2) - static_cast<std::int64_t>(placed.height / 2);
  return placed;
}

namespace {

// About this many bytes of source rows are read at a time (at least kMinBandRows rows), and the
// output is resampled in tiles of kTileColumns columns, or of kAreaTileColumns where the area
// filter takes both sides (its work grows with the tile's pixels alone, and longer pieces of
// each source row are read faster).
constexpr std::size_t kBandBytes = 4 << 20;
constexpr std::uint32_t kMinBandRows = 16;
constexpr std::uint32_t kTileColumns = 128;
constexpr std::uint32_t kAreaTileColumns = 512;

}  // namespace

namespace {

// One band of output rows, cut into tiles of columns that are resampled independently.
struct BandTiles {
  const CPictureRenderer::SourceFormat* format = nullptr;
  // A band's source rows and the output rows they give.
  struct Band {
    const std::uint8_t* in = nullptr;
    int sourceStride = 0;
    int count = 0;  // source rows in the band
    float bt0 = 0;  // the band's output rows as a part of its source rows
    float bt1 = 0;
    int o0 = 0;     // the band's output rows, from the region's first
    int o1 = 0;
  };
  // The bands resampled by one run of the workers: one at a time, or all of them where the
  // source's rows stay valid; part i is tile i % tilesPerBand of band i / tilesPerBand.
  std::vector<Band> bands;
  int tilesPerBand = 0;
  // The rows rendered into, from the region's first row and column on.
  std::uint8_t* regionStart = nullptr;
  std::size_t stride = 0;
  int regionWidth = 0;
  int tileColumns = 0;
  double left = 0;             // source columns before the region
  double perOutputColumn = 0;
  int columnMargin = 0;
  Resampling resampling;
  std::uint8_t background[3] = {0, 0, 0};
  std::atomic<bool> failed{false};

  static void RunTile(void* self, unsigned index) {
    auto* tiles = static_cast<BandTiles*>(self);
    const int perBand = tiles->tilesPerBand;
    try {
      tiles->Tile(tiles->bands[index / static_cast<unsigned>(perBand)], static_cast<int>(index % static_cast<unsigned>(perBand)));
    } catch (const std::bad_alloc&) {
      tiles->failed.store(true);
    }
  }

  void Tile(const Band& band, int index) {
    const int channels = format->channels;
    const int c0 = index * tileColumns;
    const int c1 = std::min(regionWidth, c0 + tileColumns);
    const double sa = left + c0 * perOutputColumn;
    const double sb = left + c1 * perOutputColumn;
    // With boxes across, the piece begins and ends on the boxes' grid (or at the picture's edge).
    const std::int64_t box = resampling.boxAcross;
    std::int64_t j0 = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(sa)) - columnMargin, 0, format->width - 1);
    j0 -= j0 % box;
    std::int64_t j1 = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(sb)) + columnMargin, j0 + 1, format->width);
    j1 = std::min<std::int64_t>(format->width, (j1 + box - 1) / box * box);
    const int columns = static_cast<int>(j1 - j0);
    const int rows = band.o1 - band.o0;
    // Three channels go straight into the rows; four are resampled into a block of the tile's
    // own first (4 bytes a pixel), then laid into the rows. Four reduced in boxes or by the box
    // filter on both sides, without alpha or with alpha 255 in every pixel of the tile's piece
    // (most pictures of a decoder that gives alpha), are read as three, their fourth byte passed
    // over, and go straight into the rows too: wholly covered, they are their colours.
    Resampling tileResampling = resampling;
    const std::uint8_t* piece = band.in + j0 * channels;
    const bool boxed = resampling.boxAcross > 1 || resampling.boxDown > 1 ||
                       (resampling.across == ResampleFilter::kBox && resampling.down == ResampleFilter::kBox);
    if (channels == 4 && boxed &&
        (!format->alpha || AllOpaque(piece, columns, band.count, static_cast<std::size_t>(band.sourceStride)))) {
      tileResampling.channels = 3;
      tileResampling.inputPixelBytes = 4;
      tileResampling.alpha = false;
    }
    const bool straight = tileResampling.channels == 3;
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> four;
    if (!straight) four.resize(4 * static_cast<std::size_t>(c1 - c0) * static_cast<std::size_t>(rows));
    std::uint8_t* target = straight ? regionStart + static_cast<std::size_t>(band.o0) * stride + 3 * static_cast<std::size_t>(c0)
                                    : four.data();
    const std::size_t targetStride = straight ? stride : 4 * static_cast<std::size_t>(c1 - c0);
    const ResampleInput input{piece, columns, band.count, band.sourceStride};
    const ResampleOutput output{target, c1 - c0, rows, static_cast<int>(targetStride)};
    ResampleRegion region;
    region.s0 = static_cast<float>((sa - j0) / columns);
    region.t0 = band.bt0;
    region.s1 = static_cast<float>((sb - j0) / columns);
    region.t1 = band.bt1;
    if (!Resample(tileResampling, input, output, region)) {
      failed.store(true);
      return;
    }
    if (straight) return;
    // Four channels are laid into the rows: over the background where the picture has alpha.
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t* p = four.data() + static_cast<std::size_t>(r) * targetStride;
      std::uint8_t* row = regionStart + static_cast<std::size_t>(band.o0 + r) * stride + 3 * static_cast<std::size_t>(c0);
      for (int x = c0; x < c1; ++x, p += 4, row += 3) {
        if (!tileResampling.alpha) {
          std::memcpy(row, p, 3);
          continue;
        }
        const unsigned alpha = p[3];
        for (int c = 0; c < 3; ++c) row[c] = static_cast<std::uint8_t>((p[c] * alpha + background[c] * (255 - alpha) + 127) / 255);
      }
    }
  }
};

}  // namespace

bool CPictureRenderer::Render(const InMemoryBitmap& picture, Placement placement, const ScreenLayout& screen,
                              RenderedPicture* out, unsigned threads) {
  return RenderBlocks(picture.info, ByteBlock{picture.pixels.data(), picture.pixels.size()}, false, false, placement, screen,
                      out, threads);
}

namespace {

// Hands the picture in the blocks, doubled where asked, to render as the renderer's row source;
// false when the blocks cannot be rendered.
template <typename RenderFunction>
bool WithBlockRows(const std::vector<std::uint8_t>& info, ByteBlock pixels, bool doubling, bool mirrorFirst,
                   const RenderFunction& render) {
  Layout layout;
  if (!ReadLayout(info, &layout) || layout.IsRunLength() || layout.rowBytes > pixels.size) return false;
  if (doubling && DoubledBlockSize(layout, layout.imageSize) == 0) return false;
  // The resampler counts sizes and strides in int.
  const std::uint64_t width = doubling ? 2ull * layout.width : layout.width;
  if (width > INT_MAX / 4 || layout.rows > INT_MAX / 4 || RowStride(width, layout.bitCount) > INT_MAX) return false;
  try {
    RowWidening widening;
    if (!PrepareWidening(info, layout, pixels.data, &widening)) return false;
    CPictureRenderer::SourceFormat format;
    format.width = static_cast<std::uint32_t>(width);
    format.rows = layout.rows;
    format.topDown = layout.IsTopDown();
    format.channels = widening.channels;
    format.alpha = widening.alpha;
    CBlockRows source(pixels.data, static_cast<std::size_t>(layout.stride), widening, doubling, mirrorFirst);
    return render(format, source);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool CPictureRenderer::RenderBlocks(const std::vector<std::uint8_t>& info, ByteBlock pixels, bool doubling, bool mirrorFirst,
                                    Placement placement, const ScreenLayout& screen, RenderedPicture* out, unsigned threads) {
  return WithBlockRows(info, pixels, doubling, mirrorFirst, [&](const SourceFormat& format, IRowSource& source) {
    return RenderRows(format, source, placement, screen, out, threads);
  });
}

bool CPictureRenderer::RenderBlocksInto(const std::vector<std::uint8_t>& info, ByteBlock pixels, bool doubling,
                                        bool mirrorFirst, Placement placement, const ScreenLayout& screen,
                                        const TargetRows& target, unsigned threads) {
  return WithBlockRows(info, pixels, doubling, mirrorFirst, [&](const SourceFormat& format, IRowSource& source) {
    return RenderRowsInto(format, source, placement, screen, target, threads);
  });
}

bool CPictureRenderer::RenderInto(const InMemoryBitmap& picture, Placement placement, const ScreenLayout& screen,
                                  const TargetRows& target, unsigned threads) {
  return RenderBlocksInto(picture.info, ByteBlock{picture.pixels.data(), picture.pixels.size()}, false, false, placement,
                          screen, target, threads);
}

namespace {

// The part of the screen the picture covers, and the part of the placed picture it shows (as a
// part of its width and height, 0..1).
struct CoveredRegion {
  std::int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  int width = 0;
  int height = 0;
  double s0 = 0, s1 = 0, t0 = 0, t1 = 0;
};

CoveredRegion RegionOnScreen(const PlacedPicture& placed, std::uint32_t width, std::uint32_t height) {
  CoveredRegion region;
  region.x0 = std::max<std::int64_t>(0, placed.left);
  region.x1 = std::min<std::int64_t>(width, placed.left + placed.width);
  region.y0 = std::max<std::int64_t>(0, placed.top);
  region.y1 = std::min<std::int64_t>(height, placed.top + placed.height);
  region.width = static_cast<int>(region.x1 - region.x0);
  region.height = static_cast<int>(region.y1 - region.y0);
  region.s0 = static_cast<double>(region.x0 - placed.left) / placed.width;
  region.s1 = static_cast<double>(region.x1 - placed.left) / placed.width;
  region.t0 = static_cast<double>(region.y0 - placed.top) / placed.height;
  region.t1 = static_cast<double>(region.y1 - placed.top) / placed.height;
  return region;
}

// Lays the background where the picture does not reach (everywhere unless it covers the whole
// screen) and zeroes padding bytes after each row's pixels (none for rows of a larger picture,
// whose bytes beside the screen are not the renderer's).
void FillBackground(std::uint8_t* rows, std::size_t stride, std::uint32_t width, std::uint32_t height,
                    const std::uint8_t (&background)[3], bool covered, std::size_t padding) {
  for (std::uint32_t r = 0; r < height; ++r) {
    std::uint8_t* row = rows + r * stride;
    if (!covered) {
      for (std::uint32_t x = 0; x < width; ++x) std::memcpy(row + 3 * x, background, 3);
    }
    if (padding != 0) std::memset(row + 3 * static_cast<std::size_t>(width), 0, padding);
  }
}

// How the region's output rows are cut into bands, where they lie on the source's rows, and how
// many threads resample a band's tiles.
struct BandPlan {
  std::uint32_t sourceRows = 0;  // the source's rows, all of them
  int regionHeight = 0;          // the region's output rows
  int bandRows = 0;              // output rows a band (the last one may have fewer)
  int rowMargin = 0;             // source rows read either side of a band's own, for the filter's reach
  double start = 0;              // source rows before the region's first output row
  double perOutputRow = 0;       // source rows an output row covers
  int boxRows = 1;               // source rows a box of the resampler's first reduction spans
  unsigned workers = 1;          // threads the tiles are spread over
};

// Resamples the region band of output rows by band of output rows, reading for each band the
// source rows under it and the plan's margin either side. Where the source's rows stay valid,
// every band is asked for first and all the tiles of all bands go to the threads in one run
// (threads are started once, and none waits for a band's last tile); otherwise band after band.
// False when the source cannot give its rows or the resampler fails.
bool RenderBands(const BandPlan& plan, BandTiles& tiles, CPictureRenderer::IRowSource& source) {
  tiles.tilesPerBand = (tiles.regionWidth + tiles.tileColumns - 1) / tiles.tileColumns;
  const bool allAtOnce = source.RowsStay();
  const std::uint32_t sourceRows = plan.sourceRows;
  const unsigned workers = plan.workers;
  for (int o0 = 0; o0 < plan.regionHeight; o0 += plan.bandRows) {
    BandTiles::Band band;
    band.o0 = o0;
    band.o1 = std::min(plan.regionHeight, o0 + plan.bandRows);
    const double a = plan.start + band.o0 * plan.perOutputRow;
    const double b = plan.start + band.o1 * plan.perOutputRow;
    // With boxes down, the band's source rows begin and end on the boxes' grid (or at the edge).
    const std::int64_t box = plan.boxRows;
    std::int64_t i0 = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(a)) - plan.rowMargin, 0, sourceRows - 1);
    i0 -= i0 % box;
    std::int64_t i1 =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(b)) + plan.rowMargin, i0 + 1, sourceRows);
    i1 = std::min<std::int64_t>(sourceRows, (i1 + box - 1) / box * box);
    std::size_t sourceStride = 0;
    band.in = source.Rows(static_cast<std::uint32_t>(i0), static_cast<std::uint32_t>(i1 - i0), &sourceStride);
    if (band.in == nullptr || sourceStride > INT_MAX) return false;
    band.sourceStride = static_cast<int>(sourceStride);
    band.count = static_cast<int>(i1 - i0);
    band.bt0 = static_cast<float>((a - i0) / band.count);
    band.bt1 = static_cast<float>((b - i0) / band.count);
    if (!allAtOnce) tiles.bands.clear();
    tiles.bands.push_back(band);
    if (allAtOnce) continue;
    CWorkerThreads::Run(workers, static_cast<unsigned>(tiles.tilesPerBand), &BandTiles::RunTile, &tiles);
    if (tiles.failed.load()) return false;
  }
  if (!allAtOnce) return true;
  CWorkerThreads::Run(workers, static_cast<unsigned>(tiles.bands.size()) * static_cast<unsigned>(tiles.tilesPerBand),
                      &BandTiles::RunTile, &tiles);
  return !tiles.failed.load();
}

// Swaps the rows' first rowBytes bytes top for bottom.
void TurnOver(std::uint8_t* rows, std::size_t stride, std::size_t rowBytes, std::uint32_t height) {
  std::vector<std::uint8_t> swap(rowBytes);
  for (std::uint32_t r = 0; r < height / 2; ++r) {
    std::uint8_t* first = rows + r * stride;
    std::uint8_t* last = rows + (height - 1 - r) * stride;
    std::memcpy(swap.data(), first, rowBytes);
    std::memcpy(first, last, rowBytes);
    std::memcpy(last, swap.data(), rowBytes);
  }
}

}  // namespace

bool CPictureRenderer::RenderRows(const SourceFormat& format, IRowSource& source, Placement placement,
                                  const ScreenLayout& screen, RenderedPicture* out, unsigned threads) {
  if (!Renderable(format, placement, screen)) return false;
  try {
    const std::size_t stride = static_cast<std::size_t>(RowStride(screen.width, 24));
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> rows(stride * screen.height);
    if (!Draw(format, source, placement, screen, rows.data(), stride, stride - 3 * std::size_t{screen.width}, threads)) {
      return false;
    }
    out->width = screen.width;
    out->height = screen.height;
    out->rows = std::move(rows);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CPictureRenderer::RenderRowsInto(const SourceFormat& format, IRowSource& source, Placement placement,
                                      const ScreenLayout& screen, const TargetRows& target, unsigned threads) {
  if (!Renderable(format, placement, screen) || target.data == nullptr || target.stride < 3 * std::size_t{screen.width}) {
    return false;
  }
  try {
    return Draw(format, source, placement, screen, target.data + target.offset, target.stride, 0, threads);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CPictureRenderer::Renderable(const SourceFormat& format, Placement placement, const ScreenLayout& screen) {
  if (placement != Placement::kFill && placement != Placement::kFit) return false;
  if (screen.width == 0 || screen.height == 0 || screen.width > kMaxScreenSide || screen.height > kMaxScreenSide) return false;
  if (format.width == 0 || format.rows == 0 || format.width > INT_MAX / 4 || format.rows > INT_MAX / 4) return false;
  return format.channels == 3 || format.channels == 4;
}

bool CPictureRenderer::Draw(const SourceFormat& format, IRowSource& source, Placement placement, const ScreenLayout& screen,
                            std::uint8_t* rows, std::size_t stride, std::size_t padding, unsigned threads) {
  const std::uint32_t width = screen.width, height = screen.height;
  const PlacedPicture placed = Place(format.width, format.rows, placement, width, height);
  const CoveredRegion region = RegionOnScreen(placed, width, height);

  // Rows are rendered in the picture's own order (from the bottom for a bottom-up picture)
  // and turned over at the end for a top-down one.
  const bool topDown = format.topDown;
  const double tFirst = topDown ? region.t0 : 1 - region.t1;
  const double tLast = topDown ? region.t1 : 1 - region.t0;
  const std::size_t firstRow = static_cast<std::size_t>(topDown ? region.y0 : height - region.y1);

  // The background where the picture does not reach, and zero padding.
  const std::uint8_t background[3] = {static_cast<std::uint8_t>(screen.background >> 16),
                                      static_cast<std::uint8_t>(screen.background >> 8),
                                      static_cast<std::uint8_t>(screen.background)};
  const bool covered = region.x0 == 0 && region.y0 == 0 && region.x1 == width && region.y1 == height;
  FillBackground(rows, stride, width, height, background, covered, padding);

  // Band by band and tile by tile: the output pixels of a band of rows and a tile of columns
  // need the source pixels under them and, for the filter's reach, a margin around. Each such
  // piece of the source is handed to the resampler as a picture of its own, with the piece's
  // part of it as the region, so that every output pixel samples the same source positions
  // as in one pass; only at the picture's own edges does the resampler repeat the edge pixels,
  // as it would in one pass. Small pieces keep the resampler's work on its weights small (it
  // grows with the product of the input and output widths) and its rows in the cache.
  BandPlan plan;
  plan.sourceRows = format.rows;
  plan.regionHeight = region.height;
  plan.start = tFirst * format.rows;
  plan.perOutputRow = (tLast - tFirst) * format.rows / region.height;
  // A side reduced by a large factor is reduced in whole boxes first (box_reduction.h), and the
  // filter's reach, counted on the reduced rows, spans whole boxes of source rows.
  plan.boxRows = BoxFactorForSide(plan.perOutputRow);
  plan.rowMargin = (static_cast<int>(std::ceil(std::max(plan.perOutputRow / plan.boxRows, 1.0))) + 3) * plan.boxRows;
  const std::size_t sourceRowBytes = static_cast<std::size_t>(format.width) * static_cast<std::size_t>(format.channels);
  const double bandSourceRows = std::max<double>(kMinBandRows, static_cast<double>(kBandBytes / sourceRowBytes));
  plan.bandRows = std::max(1, static_cast<int>(bandSourceRows / std::max(plan.perOutputRow, 1.0)));
  plan.workers = threads == 0 ? CWorkerThreads::Available() : threads;

  // The tiles of a band are independent of each other: they are spread over the processor's
  // cores, each tile resampled and laid into the rows by one thread. Every tile reads the same
  // source positions whichever thread takes it, so the result is the same with any number.
  const double perOutputColumn = (region.s1 - region.s0) * format.width / region.width;
  BandTiles tiles;
  tiles.format = &format;
  tiles.regionStart = rows + firstRow * stride + 3 * static_cast<std::size_t>(region.x0);
  tiles.stride = stride;
  tiles.regionWidth = region.width;
  tiles.left = region.s0 * format.width;  // source columns before the region
  tiles.perOutputColumn = perOutputColumn;
  tiles.resampling.boxAcross = BoxFactorForSide(perOutputColumn);
  tiles.resampling.boxDown = plan.boxRows;
  tiles.columnMargin =
      (static_cast<int>(std::ceil(std::max(perOutputColumn / tiles.resampling.boxAcross, 1.0))) + 3) * tiles.resampling.boxAcross;
  tiles.resampling.channels = format.channels;
  tiles.resampling.alpha = format.alpha;
  // A side that is reduced averages the areas each screen pixel covers exactly; a side that is
  // enlarged is interpolated smoothly.
  tiles.resampling.across = FilterForSide(format.width, placed.width);
  tiles.resampling.down = FilterForSide(format.rows, placed.height);
  const bool area = tiles.resampling.across == ResampleFilter::kBox && tiles.resampling.down == ResampleFilter::kBox;
  tiles.tileColumns = static_cast<int>(area ? kAreaTileColumns : kTileColumns);
  std::memcpy(tiles.background, background, sizeof background);
  if (!RenderBands(plan, tiles, source)) return false;

  if (topDown) TurnOver(rows, stride, 3 * std::size_t{width}, height);
  return true;
}

}  // namespace zel
