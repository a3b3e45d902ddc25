// An imaging decoder of the tests' own, registered in the test prefix as any third-party codec
// registers (a class under CLSID and an instance of the decoder category), for a made-up
// container, "ZWC1":
//   "ZWC1", uint32 width, uint32 height (each 1 to 4096), uint32 orientation (0: none recorded,
//   else the photo orientation 1 to 8), then width x height pixels of 3 bytes (blue, green, red),
//   rows from the top.
// One frame in 24-bit BGR, whose metadata query reader answers "System.Photo.Orientation" (a
// ushort) where the picture records one; no thumbnail, no preview.
#include <windows.h>
#include <wincodec.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// {5A574331-7A65-6C6D-6F72-612D74657374}
const CLSID kDecoderClass = {0x5a574331, 0x7a65, 0x6c6d, {0x6f, 0x72, 0x61, 0x2d, 0x74, 0x65, 0x73, 0x74}};
// {5A574331-636F-6E74-6169-6E6572000001}
const GUID kContainerFormat = {0x5a574331, 0x636f, 0x6e74, {0x61, 0x69, 0x6e, 0x65, 0x72, 0x00, 0x00, 0x01}};

// Counts the live query readers, frames and decoders: each constructor adds one and each
// destructor takes one off. DllCanUnloadNow reads it. The static factory stays out of the count,
// since it lives as long as the module.
LONG g_objects = 0;
// The limit on each side is checked before the pixels are allocated. The largest picture is 4096 x
// 4096 x 3 = 50331648 bytes, so its size fits the ULONG that a stream read takes and its sides fit
// the INT fields of a WICRect.
constexpr std::uint32_t kMaxSide = 4096;

// A decoded picture. CDecoder::Initialize fills it so that pixels holds exactly width x height x 3
// bytes; CopyPixels computes its offsets from that.
struct Picture {
  UINT width = 0;
  UINT height = 0;
  USHORT orientation = 0;
  std::vector<BYTE> pixels;  // rows from the top, 3 bytes a pixel, no padding
};

// The frame's metadata: the photo orientation by its property name, nothing else.
class CQueryReader : public IWICMetadataQueryReader {
 public:
  // Takes a copy of the orientation, so the reader stays usable after the frame that made it is
  // released.
  explicit CQueryReader(USHORT orientation) : m_nOrientation(orientation) { ::InterlockedIncrement(&g_objects); }
  virtual ~CQueryReader() { ::InterlockedDecrement(&g_objects); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IWICMetadataQueryReader) {
      *out = static_cast<IWICMetadataQueryReader*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG refs = ::InterlockedDecrement(&m_refs);
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
  }
  HRESULT STDMETHODCALLTYPE GetContainerFormat(GUID* format) override {
    if (format == nullptr) return E_INVALIDARG;
    *format = kContainerFormat;
    return S_OK;
  }
  // Reports the length, 2 characters with the terminator, before it looks at the buffer. A caller
  // can pass a null location first to learn the size, and one with too small a buffer still gets
  // the length.
  HRESULT STDMETHODCALLTYPE GetLocation(UINT size, WCHAR* location, UINT* actual) override {
    if (actual == nullptr) return E_INVALIDARG;
    *actual = 2;
    if (location != nullptr) {
      if (size < 2) return WINCODEC_ERR_INSUFFICIENTBUFFER;
      location[0] = L'/';
      location[1] = L'\0';
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMetadataByName(LPCWSTR name, PROPVARIANT* value) override {
    if (name == nullptr) return E_INVALIDARG;
    // An orientation of 0 means that none was recorded, so even the right name is answered as not
    // found. The name is compared without regard to case.
    if (m_nOrientation == 0 || ::lstrcmpiW(name, L"System.Photo.Orientation") != 0) {
      return WINCODEC_ERR_PROPERTYNOTFOUND;
    }
    // With a null value the call only tells whether the property exists. Otherwise the value is
    // overwritten without freeing what it held, so it must own nothing when passed in.
    if (value != nullptr) {
      std::memset(value, 0, sizeof *value);
      value->vt = VT_UI2;
      value->uiVal = m_nOrientation;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetEnumerator(IEnumString**) override { return E_NOTIMPL; }

 private:
  // An object starts with its creator's reference, which is why the methods that make one hand it
  // out without calling AddRef.
  LONG m_refs = 1;
  USHORT m_nOrientation;
};

// The picture's single frame. It holds its own copy of the picture, so it outlives the decoder and
// is untouched by a later Initialize there.
class CFrame : public IWICBitmapFrameDecode {
 public:
  explicit CFrame(const Picture& picture) : m_picture(picture) { ::InterlockedIncrement(&g_objects); }
  virtual ~CFrame() { ::InterlockedDecrement(&g_objects); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IWICBitmapSource || iid == IID_IWICBitmapFrameDecode) {
      *out = static_cast<IWICBitmapFrameDecode*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG refs = ::InterlockedDecrement(&m_refs);
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
  }

  HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) override {
    if (width == nullptr || height == nullptr) return E_INVALIDARG;
    *width = m_picture.width;
    *height = m_picture.height;
    return S_OK;
  }
  // This format's byte order, blue, green, red, is the one the pixels are stored in, so CopyPixels
  // can copy rows without converting them.
  HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override {
    if (format == nullptr) return E_INVALIDARG;
    *format = GUID_WICPixelFormat24bppBGR;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetResolution(double* x, double* y) override {
    if (x == nullptr || y == nullptr) return E_INVALIDARG;
    *x = 96.0;
    *y = 96.0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
  HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT size, BYTE* buffer) override {
    WICRect whole = {0, 0, static_cast<INT>(m_picture.width), static_cast<INT>(m_picture.height)};
    // A null rectangle asks for the whole picture.
    const WICRect& r = rect != nullptr ? *rect : whole;
    if (buffer == nullptr || r.X < 0 || r.Y < 0 || r.Width < 0 || r.Height < 0 ||
        static_cast<UINT>(r.X + r.Width) > m_picture.width || static_cast<UINT>(r.Y + r.Height) > m_picture.height) {
      return E_INVALIDARG;
    }
    const UINT rowBytes = static_cast<UINT>(r.Width) * 3;
    // An empty rectangle is a success that copies nothing. It has to be answered before the size
    // check below, which counts on at least one row for Height - 1.
    if (r.Height == 0 || rowBytes == 0) return S_OK;
    // The last row needs only its own bytes, not a full stride. Two rows of 2 pixels at a stride
    // of 8 need 8 x 1 + 6 = 14 bytes. The product is taken in 64 bits because a caller's stride
    // can be large enough to wrap 32.
    if (stride < rowBytes || static_cast<unsigned long long>(stride) * (r.Height - 1) + rowBytes > size) {
      return WINCODEC_ERR_INSUFFICIENTBUFFER;
    }
    for (INT y = 0; y < r.Height; ++y) {
      // The stored rows have no padding, so the pixel index times 3 is the byte offset. In a
      // picture 4 pixels wide, a rectangle at X 1, Y 2 starts at (2 x 4 + 1) x 3 = 27.
      const BYTE* row = m_picture.pixels.data() + (static_cast<std::size_t>(r.Y + y) * m_picture.width + r.X) * 3;
      std::memcpy(buffer + static_cast<std::size_t>(y) * stride, row, rowBytes);
    }
    return S_OK;
  }
  // Hands out a reader even when no orientation is recorded; the query for it then fails, not this
  // call.
  HRESULT STDMETHODCALLTYPE GetMetadataQueryReader(IWICMetadataQueryReader** reader) override {
    if (reader == nullptr) return E_INVALIDARG;
    *reader = new (std::nothrow) CQueryReader(m_picture.orientation);
    return *reader != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE GetColorContexts(UINT, IWICColorContext**, UINT* actual) override {
    if (actual == nullptr) return E_INVALIDARG;
    *actual = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetThumbnail(IWICBitmapSource**) override { return WINCODEC_ERR_CODECNOTHUMBNAIL; }

 private:
  LONG m_refs = 1;
  Picture m_picture;
};

// A stream may report success and yet deliver fewer bytes at its end, so the count is compared
// too.
bool ReadAll(IStream* stream, void* target, ULONG bytes) {
  ULONG read = 0;
  return SUCCEEDED(stream->Read(target, bytes, &read)) && read == bytes;
}

// Reads the whole picture in Initialize; until that succeeds, GetFrameCount and GetFrame answer
// that the decoder is not initialized.
class CDecoder : public IWICBitmapDecoder {
 public:
  CDecoder() { ::InterlockedIncrement(&g_objects); }
  virtual ~CDecoder() { ::InterlockedDecrement(&g_objects); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IWICBitmapDecoder) {
      *out = static_cast<IWICBitmapDecoder*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG refs = ::InterlockedDecrement(&m_refs);
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
  }

  // A stream that is too short or starts otherwise is no error: the call succeeds with a
  // capability of 0. The stream is left wherever the read ended, and Initialize rewinds for
  // itself.
  HRESULT STDMETHODCALLTYPE QueryCapability(IStream* stream, DWORD* capability) override {
    if (stream == nullptr || capability == nullptr) return E_INVALIDARG;
    char magic[4] = {};
    LARGE_INTEGER start = {};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    *capability = ReadAll(stream, magic, 4) && std::memcmp(magic, "ZWC1", 4) == 0
                      ? WICBitmapDecoderCapabilityCanDecodeAllImages
                      : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Initialize(IStream* stream, WICDecodeOptions) override {
    if (stream == nullptr) return E_INVALIDARG;
    LARGE_INTEGER start = {};
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return E_FAIL;
    BYTE head[16];
    if (!ReadAll(stream, head, sizeof head) || std::memcmp(head, "ZWC1", 4) != 0)
      return WINCODEC_ERR_UNKNOWNIMAGEFORMAT;
    std::uint32_t width = 0, height = 0, orientation = 0;
    // The fields are copied out in the machine's own byte order, little-endian on Windows: 02 00
    // 00 00 is 2.
    std::memcpy(&width, head + 4, 4);
    std::memcpy(&height, head + 8, 4);
    std::memcpy(&orientation, head + 12, 4);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || orientation > 8) {
      return WINCODEC_ERR_BADHEADER;
    }
    // Filled in a local first, so that a truncated file leaves m_picture and m_bReady as they
    // were.
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.orientation = static_cast<USHORT>(orientation);
    picture.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    // A 2 x 3 picture needs 18 bytes here; fewer make it a bad image, while bytes after them are
    // never read.
    if (!ReadAll(stream, picture.pixels.data(), static_cast<ULONG>(picture.pixels.size()))) {
      return WINCODEC_ERR_BADIMAGE;
    }
    m_picture = picture;
    m_bReady = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetContainerFormat(GUID* format) override {
    if (format == nullptr) return E_INVALIDARG;
    *format = kContainerFormat;
    return S_OK;
  }
  // Asks the imaging factory for the registered entry of this class, so it works only where COM is
  // initialized on the thread and the decoder is registered.
  HRESULT STDMETHODCALLTYPE GetDecoderInfo(IWICBitmapDecoderInfo** info) override {
    if (info == nullptr) return E_INVALIDARG;
    *info = nullptr;
    IWICImagingFactory* factory = nullptr;
    HRESULT hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    IWICComponentInfo* component = nullptr;
    hr = factory->CreateComponentInfo(kDecoderClass, &component);
    factory->Release();
    if (FAILED(hr)) return hr;
    // The caller's pointer gets a reference of its own here, so the component's can be dropped
    // next.
    hr = component->QueryInterface(IID_IWICBitmapDecoderInfo, reinterpret_cast<void**>(info));
    component->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
  HRESULT STDMETHODCALLTYPE GetMetadataQueryReader(IWICMetadataQueryReader**) override {
    return WINCODEC_ERR_UNSUPPORTEDOPERATION;
  }
  HRESULT STDMETHODCALLTYPE GetPreview(IWICBitmapSource**) override { return WINCODEC_ERR_UNSUPPORTEDOPERATION; }
  HRESULT STDMETHODCALLTYPE GetColorContexts(UINT, IWICColorContext**, UINT* actual) override {
    if (actual == nullptr) return E_INVALIDARG;
    *actual = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetThumbnail(IWICBitmapSource**) override { return WINCODEC_ERR_CODECNOTHUMBNAIL; }
  HRESULT STDMETHODCALLTYPE GetFrameCount(UINT* count) override {
    if (count == nullptr) return E_INVALIDARG;
    *count = m_bReady ? 1 : 0;
    return m_bReady ? S_OK : WINCODEC_ERR_NOTINITIALIZED;
  }
  HRESULT STDMETHODCALLTYPE GetFrame(UINT index, IWICBitmapFrameDecode** frame) override {
    if (frame == nullptr) return E_INVALIDARG;
    *frame = nullptr;
    if (!m_bReady) return WINCODEC_ERR_NOTINITIALIZED;
    if (index != 0) return WINCODEC_ERR_FRAMEMISSING;
    *frame = new (std::nothrow) CFrame(m_picture);
    return *frame != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  LONG m_refs = 1;
  bool m_bReady = false;
  Picture m_picture;
};

// Its one instance is static, so references are not counted: AddRef and Release return fixed
// numbers and nothing deletes it.
class CFactory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    CDecoder* decoder = new (std::nothrow) CDecoder();
    if (decoder == nullptr) return E_OUTOFMEMORY;
    // On success the decoder has two references, and the Release below leaves the caller's. For an
    // interface it lacks, that Release drops the only one and deletes it, with out left null.
    const HRESULT hr = decoder->QueryInterface(iid, out);
    decoder->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

CFactory g_factory;

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (clsid != kDecoderClass) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}

// Only live objects hold the module; references to the factory and LockServer calls do not.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }
