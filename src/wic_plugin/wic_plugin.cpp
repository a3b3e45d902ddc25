// zel_wic.spi: the image plug-in shipped with the changer. A Susie import plug-in ("00IN") that
// decodes pictures through the Windows Imaging Component, so that JPEG, PNG, GIF, TIFF, icons and
// every other format the user's Windows has a decoder for work without a third-party plug-in.
// GetPluginInfo declares them all: the fixed texts first, then the patterns of every installed
// decoder (installed_decoders_win.h, declared_formats.h).
//
// Each call stands alone: it initialises COM for itself (and undoes exactly what it did), creates
// the imaging factory, decodes and releases everything before it returns, because the host loads
// the library for one picture and unloads it afterwards; only the list of installed decoders,
// gathered at the first call that needs it, is kept while the library stays loaded. The picture
// comes back as a 40-byte bitmap header and bottom-up rows padded to 4 bytes: 24 bits per pixel
// when every pixel is opaque, otherwise 32 bits with straight (not premultiplied) alpha. A photo
// comes back upright: the orientation its camera recorded (a JPEG's or TIFF's Exif data, any other
// container's metadata) is applied to the rows before they are handed over, and the picture's
// width and height are those of the upright picture. GetPreview hands back the small picture a
// camera embeds in its photo's Exif data, turned as the photo is, else the decoder's own thumbnail
// of the picture, and the picture itself where there is neither. GetPictureInfo reads the size,
// bits per pixel and resolution from the header of a JPEG, PNG or GIF itself, with the answer the
// imaging component would give, and opens the picture with it only for what the header cannot
// answer with certainty.
#include <windows.h>
#include <wincodec.h>

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "wic_plugin/declared_formats.h"
#include "wic_plugin/exif_orientation.h"
#include "wic_plugin/exif_thumbnail.h"
#include "wic_plugin/picture_format.h"
#include "wic_plugin/picture_header.h"
#include "wic_plugin/installed_decoders_win.h"
#include "wic_plugin/upright_rows.h"
#include "win/com_ptr.h"
#include "win/scoped_com_init.h"
#include "win/susie_interface.h"
#include "win/unique_handle.h"

namespace {

using zel::plugin::RowLayout;
using zel::win::CComPtr;
using zel::win::UniqueLocalMemory;
using zel::plugin::Signature;

using zel::susie::PictureInfo;
using zel::susie::ProgressCallback;

// Results of the picture calls, with the numbers the plug-in interface gives them; they become
// numbers only where an exported function returns.
enum class PictureResult : int {
  kSuccess = 0,
  kNotImplemented = -1,
  kAborted = 1,
  kUnknownFormat = 2,
  kCorrupted = 3,
  kOutOfMemory = 4,
  kReadError = 6,
  kInternalError = 8,
};

int ExportedCode(PictureResult result) { return static_cast<int>(result); }

constexpr DWORD kHeadSize = 2048;
// Largest picture file read into memory: well beyond any photo, and a 32-bit process still has
// room for the decoded rows next to it.
constexpr ULONGLONG kMaxFileBytes = 512ull * 1024 * 1024;
// The first bytes of a file that GetPictureInfo reads for the picture's header: room for the
// Exif block and colour profile a camera writes before a JPEG's frame header.
constexpr DWORD kHeaderBytes = 256 * 1024;
// Rows decoded per step between two progress reports.
constexpr UINT kBandRows = 64;

// The picture's bytes: the caller's memory as it is, or the file's bytes from the given offset to
// its end, read into a buffer of our own.
class CPictureBytes {
 public:
  CPictureBytes() = default;
  CPictureBytes(const CPictureBytes&) = delete;
  CPictureBytes& operator=(const CPictureBytes&) = delete;

  // flag's low three bits: 0 = buf names a file and len is the picture's offset in it,
  // 1 = buf points to the picture in memory and len is its size.
  // limit: read no more than that many bytes of a file (0 for all of them).
  PictureResult Load(LPCSTR buf, LONG len, unsigned flag, DWORD limit = 0) {
    switch (flag & 7) {
      case 0:
        return ReadFile(buf, len, limit);
      case 1:
        if (buf == nullptr || len <= 0) return PictureResult::kUnknownFormat;
        m_pData = reinterpret_cast<BYTE*>(const_cast<char*>(buf));
        m_nSize = static_cast<DWORD>(len);
        return PictureResult::kSuccess;
      default:
        return PictureResult::kNotImplemented;
    }
  }
  BYTE* Data() const { return m_pData; }
  DWORD Size() const { return m_nSize; }

 private:
  PictureResult ReadFile(LPCSTR path, LONG offset, DWORD limit) {
    if (path == nullptr || offset < 0) return PictureResult::kReadError;
    const zel::win::UniqueKernelHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                          nullptr, OPEN_EXISTING,
                                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return PictureResult::kReadError;
    return ReadFrom(file.Get(), offset, limit);
  }

  PictureResult ReadFrom(HANDLE file, LONG offset, DWORD limit) {
    LARGE_INTEGER fileSize;
    if (!::GetFileSizeEx(file, &fileSize)) return PictureResult::kReadError;
    if (offset > fileSize.QuadPart) return PictureResult::kReadError;
    ULONGLONG remaining = static_cast<ULONGLONG>(fileSize.QuadPart - offset);
    if (remaining == 0) return PictureResult::kUnknownFormat;
    if (limit != 0 && remaining > limit) remaining = limit;
    if (remaining > kMaxFileBytes) return PictureResult::kOutOfMemory;
    LARGE_INTEGER position;
    position.QuadPart = offset;
    if (!::SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) return PictureResult::kReadError;
    m_owned.Reset(::HeapAlloc(::GetProcessHeap(), 0, static_cast<SIZE_T>(remaining)));
    if (!m_owned.IsValid()) return PictureResult::kOutOfMemory;
    BYTE* const buffer = static_cast<BYTE*>(m_owned.Get());
    DWORD total = 0;
    while (total < remaining) {
      DWORD got = 0;
      if (!::ReadFile(file, buffer + total, static_cast<DWORD>(remaining - total), &got, nullptr)) {
        return PictureResult::kReadError;
      }
      if (got == 0) break;  // the file shrank while we read it
      total += got;
    }
    if (total == 0) return PictureResult::kReadError;
    m_pData = buffer;
    m_nSize = total;
    return PictureResult::kSuccess;
  }

  zel::win::UniqueHeapMemory m_owned;
  BYTE* m_pData = nullptr;
  DWORD m_nSize = 0;
};

PictureResult CodeFor(HRESULT hr, PictureResult otherwise) {
  return hr == E_OUTOFMEMORY ? PictureResult::kOutOfMemory : otherwise;
}

// The orientation a metadata value gives: 1 to 8 as it is, 1 for a damaged one (another value, or
// another type than the tag's own SHORT or, as XMP holds it, a text of one digit); 0 for no value.
int OrientationValue(const PROPVARIANT& value) {
  int number = 0;
  switch (value.vt) {
    case VT_EMPTY:
      return 0;
    case VT_UI2:
      number = value.uiVal;
      break;
    case VT_LPWSTR:
      if (value.pwszVal != nullptr && value.pwszVal[0] != 0 && value.pwszVal[1] == 0) number = value.pwszVal[0] - L'0';
      break;
    case VT_LPSTR:
      if (value.pszVal != nullptr && value.pszVal[0] != 0 && value.pszVal[1] == 0) number = value.pszVal[0] - '0';
      break;
    default:
      break;
  }
  return zel::plugin::IsValidOrientation(number) ? number : zel::plugin::kUpright;
}

// Where a container's metadata keeps the photo orientation, tried in this order. A JPEG or TIFF has
// its one place (and the file's own Exif block is read where the reader gives nothing); every other
// container is asked by the orientation's property name first, which the system's metadata policy
// maps to the container's own place (HEIF, JPEG XR and the camera formats), then at the Exif and
// TIFF places and in XMP.
const wchar_t* const kJpegOrientationQueries[] = {L"/app1/ifd/{ushort=274}"};
const wchar_t* const kTiffOrientationQueries[] = {L"/ifd/{ushort=274}"};
const wchar_t* const kOtherOrientationQueries[] = {L"System.Photo.Orientation", L"/ifd/{ushort=274}",
                                                   L"/app1/ifd/{ushort=274}", L"/xmp/tiff:Orientation"};

// The orientation (1 to 8) that the imaging component's metadata reader gives for the frame; 1
// when it gives a damaged one, 0 when it gives none (no reader, no such entry), so that the caller
// reads the file's bytes itself.
int OrientationFromMetadata(IWICBitmapDecoder* decoder, IWICBitmapFrameDecode* frame) {
  GUID container;
  if (FAILED(decoder->GetContainerFormat(&container))) return 0;
  const wchar_t* const* queries = kOtherOrientationQueries;
  std::size_t count = sizeof kOtherOrientationQueries / sizeof kOtherOrientationQueries[0];
  if (IsEqualGUID(container, GUID_ContainerFormatJpeg)) {
    queries = kJpegOrientationQueries;
    count = 1;
  } else if (IsEqualGUID(container, GUID_ContainerFormatTiff)) {
    queries = kTiffOrientationQueries;
    count = 1;
  }
  CComPtr<IWICMetadataQueryReader> reader;
  if (FAILED(frame->GetMetadataQueryReader(reader.Out())) || !reader) return 0;
  for (std::size_t i = 0; i < count; ++i) {
    PROPVARIANT value;
    PropVariantInit(&value);
    int orientation = 0;
    if (SUCCEEDED(reader->GetMetadataByName(queries[i], &value))) orientation = OrientationValue(value);
    PropVariantClear(&value);
    if (orientation != 0) return orientation;
  }
  return 0;
}

// A decoder opened over picture bytes, with its first frame. Animated GIFs, multi-page TIFFs and
// icons with several sizes give their first frame.
class CDecoded {
 public:
  // orientation: how the picture is to be turned (1 to 8); 0 reads it from the picture itself.
  // jpeg: the bytes are known to be a JPEG stream, which the system's JPEG decoder reads without
  // every decoder being asked first.
  PictureResult Open(const CPictureBytes& bytes, int orientation = 0, bool jpeg = false) {
    HRESULT hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(m_factory.Out()));
    if (FAILED(hr)) return PictureResult::kInternalError;
    hr = m_factory->CreateStream(m_stream.Out());
    if (FAILED(hr)) return CodeFor(hr, PictureResult::kInternalError);
    hr = m_stream->InitializeFromMemory(bytes.Data(), bytes.Size());
    if (FAILED(hr)) return CodeFor(hr, PictureResult::kInternalError);
    if (jpeg) {
      hr = ::CoCreateInstance(CLSID_WICJpegDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IWICBitmapDecoder,
                              reinterpret_cast<void**>(m_decoder.Out()));
      if (SUCCEEDED(hr)) hr = m_decoder->Initialize(m_stream.Get(), WICDecodeMetadataCacheOnDemand);
      if (FAILED(hr)) return CodeFor(hr, PictureResult::kCorrupted);
    } else {
      hr = m_factory->CreateDecoderFromStream(m_stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, m_decoder.Out());
    }
    if (FAILED(hr)) {
      if (hr != WINCODEC_ERR_COMPONENTNOTFOUND) return CodeFor(hr, PictureResult::kCorrupted);
      // No decoder took it. A picture that carries a known signature is damaged rather than foreign.
      const bool known = zel::plugin::SniffSignature(bytes.Data(), bytes.Size()) != Signature::kNone;
      return known ? PictureResult::kCorrupted : PictureResult::kUnknownFormat;
    }
    hr = m_decoder->GetFrame(0, m_frame.Out());
    if (FAILED(hr)) return CodeFor(hr, PictureResult::kCorrupted);
    hr = m_frame->GetSize(&m_nWidth, &m_nHeight);
    if (FAILED(hr)) return CodeFor(hr, PictureResult::kCorrupted);
    // Where the system's reader gives no orientation (Wine's gives none for JPEG), the file's own
    // Exif block is read.
    m_nOrientation = orientation != 0 ? orientation : OrientationFromMetadata(m_decoder.Get(), m_frame.Get());
    if (m_nOrientation == 0) m_nOrientation = zel::plugin::ReadExifOrientation(bytes.Data(), bytes.Size());
    // A picture this large cannot be handed back; refuse it before anything is allocated.
    RowLayout layout;
    if (!zel::plugin::ComputeRowLayout(m_nWidth, m_nHeight, 32, &layout)) {
      return m_nWidth == 0 || m_nHeight == 0 ? PictureResult::kCorrupted : PictureResult::kOutOfMemory;
    }
    return PictureResult::kSuccess;
  }

  // Takes the decoder's own small picture of the frame in place of the frame, keeping the frame's
  // orientation; false (and the frame kept) when the decoder has none or a size that cannot be
  // handed back.
  bool UseThumbnail() {
    if (FAILED(m_frame->GetThumbnail(m_thumbnail.Out())) || !m_thumbnail) {
      m_thumbnail.Reset();
      return false;
    }
    UINT width = 0, height = 0;
    RowLayout layout;
    if (FAILED(m_thumbnail->GetSize(&width, &height)) || !zel::plugin::ComputeRowLayout(width, height, 32, &layout)) {
      m_thumbnail.Reset();
      return false;
    }
    m_nWidth = width;
    m_nHeight = height;
    return true;
  }
  // Goes back from the thumbnail to the frame.
  void UseFrame() {
    m_thumbnail.Reset();
    m_frame->GetSize(&m_nWidth, &m_nHeight);
  }

  IWICImagingFactory* Factory() const { return m_factory.Get(); }
  IWICBitmapFrameDecode* Frame() const { return m_frame.Get(); }
  // The pixels handed back: the frame, or the decoder's thumbnail of it.
  IWICBitmapSource* Source() const {
    return m_thumbnail ? m_thumbnail.Get() : static_cast<IWICBitmapSource*>(m_frame.Get());
  }
  // The picture as stored.
  UINT Width() const { return m_nWidth; }
  UINT Height() const { return m_nHeight; }
  // How the stored picture is turned to show upright (1 to 8), and the upright picture's size.
  int Orientation() const { return m_nOrientation; }
  UINT UprightWidth() const { return zel::plugin::SwapsWidthAndHeight(m_nOrientation) ? m_nHeight : m_nWidth; }
  UINT UprightHeight() const { return zel::plugin::SwapsWidthAndHeight(m_nOrientation) ? m_nWidth : m_nHeight; }

  // Dots per inch of the upright picture as the picture states them, 0 when it states none or
  // nonsense.
  void Resolution(WORD* x, WORD* y) const {
    double dpiX = 0, dpiY = 0;
    *x = *y = 0;
    if (FAILED(Source()->GetResolution(&dpiX, &dpiY))) return;
    if (zel::plugin::SwapsWidthAndHeight(m_nOrientation)) std::swap(dpiX, dpiY);
    *x = zel::plugin::DensityField(dpiX);
    *y = zel::plugin::DensityField(dpiY);
  }

  // Bits per pixel of the picture as stored, 24 when WIC cannot tell.
  SHORT StoredBitsPerPixel() const {
    WICPixelFormatGUID format;
    if (FAILED(m_frame->GetPixelFormat(&format))) return 24;
    CComPtr<IWICComponentInfo> info;
    if (FAILED(m_factory->CreateComponentInfo(format, info.Out()))) return 24;
    CComPtr<IWICPixelFormatInfo> pixelInfo;
    if (FAILED(info->QueryInterface(IID_IWICPixelFormatInfo, reinterpret_cast<void**>(pixelInfo.Out())))) return 24;
    UINT bits = 0;
    if (FAILED(pixelInfo->GetBitsPerPixel(&bits)) || bits == 0 || bits > 0x7FFF) return 24;
    return static_cast<SHORT>(bits);
  }

 private:
  // Declared in the order they are made, so that they are released the other way round.
  CComPtr<IWICImagingFactory> m_factory;
  CComPtr<IWICStream> m_stream;
  CComPtr<IWICBitmapDecoder> m_decoder;
  CComPtr<IWICBitmapFrameDecode> m_frame;
  CComPtr<IWICBitmapSource> m_thumbnail;  // the decoder's small picture of the frame, when it is used
  UINT m_nWidth = 0;
  UINT m_nHeight = 0;
  int m_nOrientation = zel::plugin::kUpright;
};

// Asks the progress callback, when there is one, whether to go on.
bool KeepGoing(ProgressCallback progress, int done, int total, LONG data) {
  return progress == nullptr || progress(done, total, data) == 0;
}

// A converter from the frame's pixel format to 32-bit BGRA with straight alpha.
PictureResult CreateBgraConverter(const CDecoded& decoded, CComPtr<IWICFormatConverter>* converter) {
  HRESULT hr = decoded.Factory()->CreateFormatConverter(converter->Out());
  if (FAILED(hr)) return CodeFor(hr, PictureResult::kInternalError);
  hr = (*converter)->Initialize(decoded.Source(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom);
  if (FAILED(hr)) return CodeFor(hr, PictureResult::kUnknownFormat);  // a pixel format this system cannot convert
  return PictureResult::kSuccess;
}

// Copies the frame as top-down BGRA rows of the upright picture into rows, a band at a time so
// that the callback can follow and abort. A picture stored upright is decoded straight into its
// rows; any other goes through one band of stored rows, placed turned or mirrored into the
// upright rows.
PictureResult CopyUprightRows(const CDecoded& decoded, IWICFormatConverter* converter, BYTE* rows,
                              ProgressCallback progress, LONG progressData) {
  const UINT storedWidth = decoded.Width();
  const UINT storedHeight = decoded.Height();
  const int orientation = decoded.Orientation();
  // Stored rows of 4-byte pixels need no padding; a band of them is never larger than the picture.
  const UINT storedStride = storedWidth * 4;
  std::unique_ptr<BYTE[]> band;
  if (orientation != zel::plugin::kUpright) {
    band.reset(new (std::nothrow) BYTE[std::size_t{storedStride} * (storedHeight < kBandRows ? storedHeight : kBandRows)]);
    if (band == nullptr) return PictureResult::kOutOfMemory;
  }
  const int total = static_cast<int>(storedHeight);
  if (!KeepGoing(progress, 0, total, progressData)) return PictureResult::kAborted;
  for (UINT top = 0; top < storedHeight; top += kBandRows) {
    const UINT count = storedHeight - top < kBandRows ? storedHeight - top : kBandRows;
    const WICRect rect = {0, static_cast<INT>(top), static_cast<INT>(storedWidth), static_cast<INT>(count)};
    BYTE* target = band != nullptr ? band.get() : rows + std::size_t{storedStride} * top;
    const HRESULT hr = converter->CopyPixels(&rect, storedStride, storedStride * count, target);
    if (FAILED(hr)) return CodeFor(hr, PictureResult::kCorrupted);
    if (band != nullptr) {
      zel::plugin::PlaceUprightBand(band.get(), top, count, storedWidth, storedHeight, orientation, rows);
    }
    if (!KeepGoing(progress, static_cast<int>(top + count), total, progressData)) return PictureResult::kAborted;
  }
  return PictureResult::kSuccess;
}

// Turns the top-down BGRA rows into the rows handed over: packed to 24 bits when every pixel is
// opaque, then bottom-up. The layout of the result.
RowLayout FinishRows(BYTE* rows, UINT width, UINT height, const RowLayout& wide, unsigned* bitCount) {
  const bool opaque = zel::plugin::AllOpaque(rows, std::size_t{width} * height);
  *bitCount = opaque ? 24 : 32;
  RowLayout layout = wide;
  if (opaque) {
    zel::plugin::ComputeRowLayout(width, height, 24, &layout);
    zel::plugin::PackBgraToBgr(rows, width, height);
  }
  zel::plugin::FlipRows(rows, layout.stride, height);
  return layout;
}

// Gives back what narrower rows no longer need; the larger block stays valid if not.
void ShrinkBlock(UniqueLocalMemory* pixels, SIZE_T bytes) {
  HLOCAL smaller = ::LocalReAlloc(pixels->Get(), bytes, LMEM_MOVEABLE);
  if (smaller != nullptr) {
    pixels->Release();  // the block moved: the old handle is no longer ours to free
    pixels->Reset(smaller);
  }
}

// The header of bottom-up rows of the upright picture.
void FillHeader(const CDecoded& decoded, unsigned bitCount, DWORD imageSize, BITMAPINFOHEADER* header) {
  std::memset(header, 0, sizeof *header);
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = static_cast<LONG>(decoded.UprightWidth());
  header->biHeight = static_cast<LONG>(decoded.UprightHeight());  // positive: bottom-up rows
  header->biPlanes = 1;
  header->biBitCount = static_cast<WORD>(bitCount);
  header->biCompression = BI_RGB;
  header->biSizeImage = imageSize;
  WORD dpiX, dpiY;
  decoded.Resolution(&dpiX, &dpiY);
  header->biXPelsPerMeter = static_cast<LONG>(dpiX / 0.0254 + 0.5);
  header->biYPelsPerMeter = static_cast<LONG>(dpiY / 0.0254 + 0.5);
}

// Decodes the frame into a new pixel block of the upright picture's bottom-up rows and fills the
// header to match.
PictureResult DecodePixels(const CDecoded& decoded, ProgressCallback progress, LONG progressData,
                           BITMAPINFOHEADER* header, UniqueLocalMemory* pixels) {
  const UINT width = decoded.UprightWidth();
  const UINT height = decoded.UprightHeight();
  RowLayout wide;
  if (!zel::plugin::ComputeRowLayout(width, height, 32, &wide)) return PictureResult::kOutOfMemory;
  CComPtr<IWICFormatConverter> converter;
  PictureResult result = CreateBgraConverter(decoded, &converter);
  if (result != PictureResult::kSuccess) return result;

  pixels->Reset(::LocalAlloc(LMEM_MOVEABLE, wide.imageSize));
  if (!pixels->IsValid()) return PictureResult::kOutOfMemory;
  unsigned bitCount = 32;
  RowLayout layout = wide;
  {
    const zel::win::CLocalLockGuard lock(pixels->Get());
    BYTE* rows = static_cast<BYTE*>(lock.Data());
    if (rows == nullptr) return PictureResult::kOutOfMemory;
    result = CopyUprightRows(decoded, converter.Get(), rows, progress, progressData);
    if (result != PictureResult::kSuccess) return result;
    layout = FinishRows(rows, width, height, wide, &bitCount);
  }  // unlocked before the block is made smaller
  if (layout.imageSize < wide.imageSize) ShrinkBlock(pixels, layout.imageSize);
  FillHeader(decoded, bitCount, layout.imageSize, header);
  return PictureResult::kSuccess;
}

// Reads the first bytes of a file through a handle the host opened, keeping its file position.
DWORD ReadHeadFromHandle(HANDLE file, BYTE* head) {
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER zero = {}, previous = {};
  const bool seekable = ::SetFilePointerEx(file, zero, &previous, FILE_CURRENT) != 0;
  if (seekable) ::SetFilePointerEx(file, zero, nullptr, FILE_BEGIN);
  DWORD got = 0;
  if (!::ReadFile(file, head, kHeadSize, &got, nullptr)) got = 0;
  if (seekable) ::SetFilePointerEx(file, previous, nullptr, FILE_BEGIN);
  return got;
}

DWORD ReadHeadFromFile(LPCSTR path, BYTE* head) {
  if (path == nullptr) return 0;
  const zel::win::UniqueKernelHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return 0;
  DWORD got = 0;
  if (!::ReadFile(file.Get(), head, kHeadSize, &got, nullptr)) got = 0;
  return got;
}

// True when one of the installed decoders recognises the head by its own signature patterns, which
// the plug-in compares itself: no decoder is made for it. wholeFile says the head is the whole file,
// without which a pattern at the file's end cannot be judged.
bool SomeDecoderMatches(const BYTE* head, DWORD size, bool wholeFile) {
  const std::vector<zel::plugin::InstalledDecoder>* decoders = zel::plugin::InstalledDecoders();
  if (decoders == nullptr) return false;
  for (const zel::plugin::InstalledDecoder& decoder : *decoders) {
    if (zel::plugin::MatchesDecoder(decoder, head, size, wholeFile)) return true;
  }
  return false;
}

// Opens the picture's bytes with COM in use for this call and hands the opened picture to use;
// the error code of whichever step failed, else use's result. orientation as CDecoded::Open.
template <typename Use>
PictureResult WithDecodedBytes(const CPictureBytes& bytes, int orientation, Use use, bool jpeg = false) {
  zel::win::CScopedComInit com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (!com.Usable()) return PictureResult::kInternalError;
  CDecoded decoded;
  const PictureResult result = decoded.Open(bytes, orientation, jpeg);
  if (result != PictureResult::kSuccess) return result;
  return use(decoded);
}

// The same for the picture that buf, len and flag name.
template <typename Use>
PictureResult WithDecodedPicture(LPCSTR buf, LONG len, unsigned flag, Use use) {
  CPictureBytes bytes;
  const PictureResult result = bytes.Load(buf, len, flag);
  if (result != PictureResult::kSuccess) return result;
  return WithDecodedBytes(bytes, 0, use);
}

// Decodes the opened picture into the two local-memory blocks handed back to the host.
PictureResult StorePicture(const CDecoded& decoded, ProgressCallback progress, LONG lData, HLOCAL* hInfo, HLOCAL* hBm) {
  BITMAPINFOHEADER header;
  UniqueLocalMemory pixels;
  PictureResult result = DecodePixels(decoded, progress, lData, &header, &pixels);
  if (result != PictureResult::kSuccess) return result;

  UniqueLocalMemory info(::LocalAlloc(LMEM_MOVEABLE, sizeof header));
  if (!info.IsValid()) return PictureResult::kOutOfMemory;
  {
    const zel::win::CLocalLockGuard lock(info.Get());
    if (lock.Data() == nullptr) return PictureResult::kOutOfMemory;
    std::memcpy(lock.Data(), &header, sizeof header);
  }

  *hInfo = info.Release();
  *hBm = pixels.Release();
  return PictureResult::kSuccess;
}

PictureResult GetPictureBody(LPCSTR buf, LONG len, unsigned flag, HLOCAL* hInfo, HLOCAL* hBm,
                             ProgressCallback progress, LONG lData) {
  if (hInfo == nullptr || hBm == nullptr) return PictureResult::kInternalError;
  *hInfo = nullptr;
  *hBm = nullptr;
  return WithDecodedPicture(buf, len, flag, [&](const CDecoded& decoded) {
    return StorePicture(decoded, progress, lData, hInfo, hBm);
  });
}

// The thumbnail embedded in a JPEG or TIFF photo's Exif data, decoded and turned as the photo's
// own orientation says; the picture itself when it has none, or one that does not decode. Only
// the thumbnail's bytes are decoded: the photo's compressed data is not looked at.
PictureResult GetPreviewBody(LPCSTR buf, LONG len, unsigned flag, HLOCAL* hInfo, HLOCAL* hBm,
                             ProgressCallback progress, LONG lData) {
  if (hInfo == nullptr || hBm == nullptr) return PictureResult::kInternalError;
  *hInfo = nullptr;
  *hBm = nullptr;
  CPictureBytes bytes;
  PictureResult result = bytes.Load(buf, len, flag);
  if (result != PictureResult::kSuccess) return result;
  const auto store = [&](const CDecoded& decoded) { return StorePicture(decoded, progress, lData, hInfo, hBm); };
  zel::plugin::ExifThumbnail thumbnail;
  if (zel::plugin::FindExifThumbnail(bytes.Data(), bytes.Size(), &thumbnail)) {
    CPictureBytes embedded;
    // The parser keeps the thumbnail within the bytes, so its place fits the memory form.
    result = embedded.Load(reinterpret_cast<LPCSTR>(bytes.Data() + thumbnail.offset),
                           static_cast<LONG>(thumbnail.size), 1);
    if (result == PictureResult::kSuccess) {
      result = WithDecodedBytes(embedded, zel::plugin::ReadExifOrientation(bytes.Data(), bytes.Size()), store, true);
    }
    if (result == PictureResult::kSuccess || result == PictureResult::kAborted) return result;
  }
  // Else the small picture the decoder itself keeps of the frame (a HEIF's or camera file's, say),
  // turned as the picture is; the picture itself where it has none or that one does not decode.
  return WithDecodedBytes(bytes, 0, [&](CDecoded& decoded) {
    if (decoded.UseThumbnail()) {
      const PictureResult fromThumbnail = store(decoded);
      if (fromThumbnail == PictureResult::kSuccess || fromThumbnail == PictureResult::kAborted) return fromThumbnail;
      decoded.UseFrame();
    }
    return store(decoded);
  });
}

// Set (to anything) in the process's environment, GetPictureInfo always opens the picture with
// the imaging component; the tests compare the header's answers with that one's.
constexpr char kInfoFromDecoderSwitch[] = "ZEL_WIC_INFO_FROM_DECODER";

// GetPictureInfo's answer from the picture's header alone, the same in every field as the
// imaging component's (below); false when the header cannot give it with certainty, and then
// the picture is opened as for GetPicture. Reads only the first bytes of a file.
bool AnswerFromHeader(LPCSTR buf, LONG len, unsigned flag, PictureInfo* info) {
  if (::GetEnvironmentVariableA(kInfoFromDecoderSwitch, nullptr, 0) != 0) return false;
  CPictureBytes bytes;
  if (bytes.Load(buf, len, flag, kHeaderBytes) != PictureResult::kSuccess) return false;
  zel::plugin::PictureHeader header;
  if (!zel::plugin::ReadPictureHeader(bytes.Data(), bytes.Size(), &header)) return false;
  // A picture too large to hand back gets its error code from the full path.
  RowLayout layout;
  if (!zel::plugin::ComputeRowLayout(header.width, header.height, 32, &layout)) return false;
  const zel::plugin::PictureHeader upright = zel::plugin::UprightPictureHeader(header);
  info->width = static_cast<LONG>(upright.width);
  info->height = static_cast<LONG>(upright.height);
  info->x_density = zel::plugin::DensityField(upright.dpiX);
  info->y_density = zel::plugin::DensityField(upright.dpiY);
  info->colorDepth = upright.bitsPerPixel;
  return true;
}

}  // namespace

extern "C" {

// The texts of the fixed list are answered at once; a number past them gathers the installed
// decoders (once per load) and answers from the pairs they give for this buffer's length.
__declspec(dllexport) int WINAPI GetPluginInfo(int infono, LPSTR buf, int buflen) {
  if (!zel::plugin::NeedsInstalledDecoders(infono, buflen)) return zel::plugin::CopyPluginInfo(infono, buf, buflen);
  return zel::plugin::CopyInfoText(infono, zel::plugin::BuildInfoPairs(zel::plugin::InstalledDecoders(), buflen), buf,
                                   buflen);
}

// dw is the address of the file's first 2,048 bytes when its high 16 bits are set; otherwise it
// is a handle of the open file (the old form), and without a usable handle the file is read by
// its name.
__declspec(dllexport) int WINAPI IsSupported(LPSTR filename, DWORD dw) {
  BYTE head[kHeadSize] = {};
  DWORD size = 0;
  bool wholeFile = false;
  if (HIWORD(dw) != 0) {
    std::memcpy(head, reinterpret_cast<const void*>(static_cast<UINT_PTR>(dw)), kHeadSize);
    size = kHeadSize;
  } else {
    size = ReadHeadFromHandle(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(dw)), head);
    if (size == 0) size = ReadHeadFromFile(filename, head);
    wholeFile = size < kHeadSize;
  }
  if (size == 0) return 0;
  if (zel::plugin::SniffSignature(head, size) != Signature::kNone) return 1;
  return SomeDecoderMatches(head, size, wholeFile) ? 1 : 0;
}

__declspec(dllexport) int WINAPI GetPictureInfo(LPCSTR buf, LONG len, unsigned flag, PictureInfo* lpInfo) {
  if (lpInfo == nullptr) return ExportedCode(PictureResult::kInternalError);
  std::memset(lpInfo, 0, sizeof *lpInfo);
  if (AnswerFromHeader(buf, len, flag, lpInfo)) return ExportedCode(PictureResult::kSuccess);
  return ExportedCode(WithDecodedPicture(buf, len, flag, [&](const CDecoded& decoded) {
    lpInfo->width = static_cast<LONG>(decoded.UprightWidth());
    lpInfo->height = static_cast<LONG>(decoded.UprightHeight());
    decoded.Resolution(&lpInfo->x_density, &lpInfo->y_density);
    lpInfo->colorDepth = decoded.StoredBitsPerPixel();
    return PictureResult::kSuccess;
  }));
}

__declspec(dllexport) int WINAPI GetPicture(LPCSTR buf, LONG len, unsigned flag, HLOCAL* pHBInfo, HLOCAL* pHBm,
                                            ProgressCallback lpPrgressCallback, LONG lData) {
  return ExportedCode(GetPictureBody(buf, len, flag, pHBInfo, pHBm, lpPrgressCallback, lData));
}

__declspec(dllexport) int WINAPI GetPreview(LPCSTR buf, LONG len, unsigned flag, HLOCAL* pHBInfo, HLOCAL* pHBm,
                                            ProgressCallback lpPrgressCallback, LONG lData) {
  return ExportedCode(GetPreviewBody(buf, len, flag, pHBInfo, pHBm, lpPrgressCallback, lData));
}

}  // extern "C"
