// Every program carries its icon, an application manifest and version information.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/bench.h"
#include "win/program_resources.h"
#include "win/unique_handle.h"

namespace zel {
namespace {

// Opens each program as a data file, so none of its code runs, and looks up icon and manifest
// through the module handle. VersionString works apart from that handle and reads the version
// block by path. These traits tell CUniqueHandle which handle is empty and how to release one.
struct LibraryTraits {
  using Handle = HMODULE;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::FreeLibrary(h); }
};

// Gives an empty string when a step fails, so a missing block or name fails the caller's
// comparison.
std::string VersionString(const std::string& path, const char* name) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return std::string();
  std::vector<char> block(size);
  if (!::GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return std::string();
  char* value = nullptr;
  UINT length = 0;
  const std::string query = std::string("\\StringFileInfo\\041104b0\\") + name;
  if (!::VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) return std::string();
  return std::string(value, length > 0 ? length - 1 : 0);
}

TEST(ProgramResources, EveryProgramHasIconManifestAndVersion) {
  for (const char* program : {"ZEL.exe", "ZEL_setup.exe", "ZEL_STOP.exe", "ZEL_REB.exe", "ZEL_NEXT.exe"}) {
    SCOPED_TRACE(program);
    const std::string path = bench::BinFolder() + program;
    win::CUniqueHandle<LibraryTraits> module(::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    // A failed ASSERT leaves the whole test, so the programs after this one go unchecked.
    ASSERT_TRUE(module.IsValid());
    EXPECT_NE(::FindResourceA(module.Get(), MAKEINTRESOURCEA(IDI_PROGRAM), reinterpret_cast<LPCSTR>(RT_GROUP_ICON)), nullptr);
    HRSRC manifest = ::FindResourceA(module.Get(), CREATEPROCESS_MANIFEST_RESOURCE_ID, reinterpret_cast<LPCSTR>(RT_MANIFEST));
    ASSERT_NE(manifest, nullptr);
    const char* text = static_cast<const char*>(::LockResource(::LoadResource(module.Get(), manifest)));
    // The resource's size bounds the text, as a manifest need not end in a NUL.
    const std::string xml(text, ::SizeofResource(module.Get(), manifest));
    EXPECT_NE(xml.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(xml.find("dpiAware"), std::string::npos);
    EXPECT_NE(xml.find("supportedOS"), std::string::npos);
    EXPECT_EQ(VersionString(path, "OriginalFilename"), program);
    EXPECT_EQ(VersionString(path, "ProductVersion"), "1.0.0.0");
  }
}

}  // namespace
}  // namespace zel
