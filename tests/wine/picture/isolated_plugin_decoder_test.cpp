// The isolated plug-in decoder under Wine with the real decoder program and test plug-ins that
// fail in the ways real ones do: what each fault comes to, that a decode never waits past its
// bound, that the plug-ins after one that crashed are still asked, that no decoder process is left, that the pictures a good plug-in decodes are byte for
// byte those of the in-process decoder, that a plug-in's own library beside it is found, and that
// a preview is asked for where one is wanted; that each decoder process holds only its own
// handles, that a decoder program that is there but cannot serve asks no plug-in in this process,
// and that a decoder process that does not end when released never holds the waiting thread.
#include "win/windows_api.h"

#include "picture/isolated_plugin_decoder.h"
#include "picture/wallpaper_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/bench.h"
#include "win/unique_handle.h"
#include "win/win32_system.h"

namespace zel {
namespace {

constexpr char kDecoderProgram[] = "ZEL_decode.exe";

// The names of the files in folder that match pattern ("handles_*.txt").
std::vector<std::string> FilesLike(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  const HANDLE find = ::FindFirstFileA((folder + pattern).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(data.cFileName);
  } while (::FindNextFileA(find, &data));
  ::FindClose(find);
  return names;
}

// One of two decodes started at the same moment from two threads.
struct Decoding {
  HANDLE go;
  std::string program;
  std::string picture;
  std::string plugins;
  IsolatedDecode outcome = IsolatedDecode::kDecoded;
};

DWORD WINAPI DecodeWhenGo(void* argument) {
  auto& decoding = *static_cast<Decoding*>(argument);
  win::CWin32System system;  // each thread its own, as the thumbnail workers have
  CIsolatedPluginDecoder decoder(system, decoding.program, DecoderWait{});
  ::WaitForSingleObject(decoding.go, INFINITE);
  decoder.Decode(decoding.picture, std::vector<char>(2048), decoding.plugins, [](ByteBlock, ByteBlock) {});
  decoding.outcome = decoder.LastOutcome();
  return 0;
}

// What the watch window saw: when WM_APP was dispatched, and whether it asks for a stop.
struct Watch {
  bool stop = false;
  DWORD dispatched = 0;
};
Watch* g_watch = nullptr;

LRESULT CALLBACK WatchWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP && g_watch != nullptr) {
    g_watch->dispatched = ::GetTickCount();
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

// Posts WM_APP to window once a decoder process of folder has been released (it says so in a file).
struct Poster {
  HWND window;
  std::string folder;
  DWORD posted = 0;
};

DWORD WINAPI PostWhenReleased(void* argument) {
  auto& poster = *static_cast<Poster*>(argument);
  if (!bench::WaitUntil([&] { return !FilesLike(poster.folder, "released_*.txt").empty(); }, 10000)) return 1;
  poster.posted = ::GetTickCount();
  ::PostMessageA(poster.window, WM_APP, 0, 0);
  return 0;
}

std::string ZtpPicture(std::int32_t width, std::int32_t height) {
  std::string pixels;
  for (int i = 0; i < width * height * 3; ++i) pixels.push_back(static_cast<char>(i * 7 + 3));
  return "ZTP1" + bench::Int32Bytes(width) + bench::Int32Bytes(height) + pixels;
}

class IsolatedPluginDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    m_scratch.MakeFolder("plugins");
    m_scratch.CopyProgram(kDecoderProgram);
    m_scratch.WriteFile("photo.ztp", ZtpPicture(5, 3));
    ASSERT_EQ(bench::CountProcesses(kDecoderProgram), 0) << "a decoder process was left by an earlier test";
  }
  void TearDown() override { EXPECT_EQ(bench::CountProcesses(kDecoderProgram), 0) << "a decoder process was left"; }

  void AddPlugin(const std::string& built) {
    ASSERT_TRUE(m_scratch.CopyTestPlugin(built, "plugins\\" + built)) << built;
  }
  std::string DecoderPath() const { return m_scratch / kDecoderProgram; }
  // Puts a stand-in for the decoder program (bin\testdecoders\) in its place.
  void UseTestDecoder(const std::string& built) {
    ASSERT_TRUE(m_scratch.CopyTestDecoder(built, kDecoderProgram)) << built;
  }

  // Decodes photo.ztp into out.bmp with the isolated decoder; the time it took goes to *ms.
  PluginDecode Decode(CIsolatedPluginDecoder& decoder, DWORD* ms = nullptr) {
    return DecodeFrom(decoder, "photo.ztp", "plugins\\", ms);
  }
  // The same for a picture and a plug-in folder of the scratch folder.
  PluginDecode DecodeFrom(CIsolatedPluginDecoder& decoder, const std::string& picture, const std::string& folder,
                          DWORD* ms = nullptr) {
    ::DeleteFileA((m_scratch / "out.bmp").c_str());
    CWallpaperConverter converter(m_system, decoder);
    const DWORD begun = ::GetTickCount();
    const PluginDecode result = converter.DecodeWithPlugin(m_scratch / picture, m_scratch / "out.bmp", m_scratch / folder);
    if (ms != nullptr) *ms = ::GetTickCount() - begun;
    return result;
  }

  bench::CScratchFolder m_scratch;
  win::CWin32System m_system;
};

// Also for a picture whose pixels the host copies out in several pieces, the last one shorter
// (1501 x 1001: 4,507,004 bytes of rows, a little over one piece of 4 MB).
TEST_F(IsolatedPluginDecoder, AGoodPluginGivesTheBitmapOfTheInProcessDecoder) {
  AddPlugin("ztp_decode.spi");
  m_scratch.WriteFile("large.ztp", ZtpPicture(1501, 1001));
  for (const char* picture : {"photo.ztp", "large.ztp"}) {
    SCOPED_TRACE(picture);
    CSusiePluginDecoder inProcess(m_system);
    CWallpaperConverter converter(m_system, inProcess);
    ASSERT_EQ(converter.DecodeWithPlugin(m_scratch / picture, m_scratch / "expected.bmp", m_scratch / "plugins\\"),
              PluginDecode::kWritten);

    CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
    ASSERT_EQ(DecodeFrom(decoder, picture, "plugins\\"), PluginDecode::kWritten);
    EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kDecoded);
    EXPECT_EQ(m_scratch.ReadFile("out.bmp"), m_scratch.ReadFile("expected.bmp"));
  }
}

// Each way a plug-in fails, in the decoder process: what the decode comes to, within its bound.
TEST_F(IsolatedPluginDecoder, EveryFaultOfAPluginIsAPictureNoPluginReads) {
  struct Case {
    const char* plugin;
    PluginDecode result;
    IsolatedDecode outcome;
  };
  const Case cases[] = {
      {"ztp_crash.spi", PluginDecode::kNotDecoded, IsolatedDecode::kCrashed},
      {"ztp_hang.spi", PluginDecode::kNotDecoded, IsolatedDecode::kTimedOut},
      {"ztp_nullpicture.spi", PluginDecode::kNotDecoded, IsolatedDecode::kNotDecoded},
      {"ztp_huge.spi", PluginDecode::kBadBlocks, IsolatedDecode::kDecoded},  // the blocks are refused
      {"ztp_short.spi", PluginDecode::kBadBlocks, IsolatedDecode::kDecoded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugin);
    ::DeleteFileA((m_scratch / "plugins\\").append(c.plugin).c_str());
    AddPlugin(c.plugin);
    DecoderWait wait;
    wait.timeLimitMs = 3000;  // the hanging plug-in is given up after this
    CIsolatedPluginDecoder decoder(m_system, DecoderPath(), wait);
    DWORD ms = 0;
    EXPECT_EQ(Decode(decoder, &ms), c.result);
    EXPECT_EQ(decoder.LastOutcome(), c.outcome);
    EXPECT_LT(ms, 3000u + 2500u);
    EXPECT_FALSE(m_scratch.Exists("out.bmp"));
    // An ended process may take Wine a moment to go from the list.
    EXPECT_TRUE(bench::WaitUntil([] { return bench::CountProcesses(kDecoderProgram) == 0; }, 1000));
    ::DeleteFileA((m_scratch / "plugins\\").append(c.plugin).c_str());
  }
}

// The caller gives a hanging decode up (a stop request, a closed editor): the process is ended
// at once, long before the time limit.
TEST_F(IsolatedPluginDecoder, ADecodeGivenUpByTheCallerEndsItsProcessAtOnce) {
  AddPlugin("ztp_hang.spi");
  const DWORD begun = ::GetTickCount();
  CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{false, [begun] { return ::GetTickCount() - begun > 500; }});
  DWORD ms = 0;
  EXPECT_EQ(Decode(decoder, &ms), PluginDecode::kNotDecoded);
  EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kAbandoned);
  EXPECT_LT(ms, 2500u);
}

TEST_F(IsolatedPluginDecoder, WithoutTheDecoderProgramThePluginsRunInThisProcess) {
  AddPlugin("ztp_decode.spi");
  ::DeleteFileA(DecoderPath().c_str());
  CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
  EXPECT_EQ(Decode(decoder), PluginDecode::kWritten);
  EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kInProcess);
  EXPECT_TRUE(m_scratch.Exists("out.bmp"));
}

// A decoder program that is there but cannot serve (a damaged file, a folder of its name, a decoder
// program of before the hand-over's version or of another version): no plug-in runs in this
// process, the picture counts as one no plug-in reads, a process started ahead fares the same,
// and once the decoder program is whole again the next decode goes through it.
TEST_F(IsolatedPluginDecoder, ADecoderProgramThatCannotServeRunsNoPluginHere) {
  AddPlugin("ztp_decode.spi");
  ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));
  const struct Case {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"not a program", [&] { m_scratch.WriteFile(kDecoderProgram, "not a program\r\n"); }},
      {"a folder", [&] { m_scratch.MakeFolder(kDecoderProgram); }},
      {"before the version", [&] { UseTestDecoder("ztd_before_version.exe"); }},
      {"another version", [&] { UseTestDecoder("ztd_other_version.exe"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(::DeleteFileA(DecoderPath().c_str()));
    c.arrange();
    CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
    for (const bool prepared : {false, true}) {
      SCOPED_TRACE(prepared ? "prepared" : "started for the decode");
      if (prepared) decoder.Prepare();
      EXPECT_EQ(Decode(decoder), PluginDecode::kNotDecoded);
      EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kNotStarted);
      EXPECT_FALSE(m_scratch.Exists("out.bmp"));
      EXPECT_EQ(m_scratch.ReadFile("log.txt"), "") << "a plug-in was asked in this process";
      ::DeleteFileA((m_scratch / "out.bmp").c_str());
    }
    ::RemoveDirectoryA(DecoderPath().c_str());
    ::DeleteFileA(DecoderPath().c_str());
    m_scratch.CopyProgram(kDecoderProgram);
    EXPECT_EQ(Decode(decoder), PluginDecode::kWritten) << "the whole decoder program was not tried again";
    EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kDecoded);
    ::DeleteFileA((m_scratch / "out.bmp").c_str());
    ::DeleteFileA((m_scratch / "log.txt").c_str());
  }
  ::SetEnvironmentVariableA("ZTP_LOG", nullptr);
}

// The editor decodes for several views at once, each on a thread of its own: two decoder
// processes started at the same moment, round after round, each hold the handles they were handed
// and no other inheritable handle of this process: not the other decoder's record and events, nor
// an inheritable object this process holds for itself.
TEST_F(IsolatedPluginDecoder, EachDecoderProcessHoldsOnlyItsOwnHandles) {
  UseTestDecoder("ztd_list_handles.exe");
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  const win::UniqueKernelHandle own(::CreateEventA(&inheritable, TRUE, FALSE, nullptr));
  ASSERT_TRUE(own.IsValid());
  m_scratch.WriteFile("first.ztp", ZtpPicture(1, 1));
  m_scratch.WriteFile("second.ztp", ZtpPicture(1, 1));
  const win::UniqueKernelHandle go(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
  constexpr int kRounds = 50;
  for (int round = 0; round < kRounds; ++round) {
    ::ResetEvent(go.Get());
    Decoding decodings[2] = {{go.Get(), DecoderPath(), m_scratch / "first.ztp", m_scratch / "plugins\\"},
                             {go.Get(), DecoderPath(), m_scratch / "second.ztp", m_scratch / "plugins\\"}};
    win::UniqueKernelHandle threads[2];
    for (int i = 0; i < 2; ++i) {
      threads[i].Reset(::CreateThread(nullptr, 0, DecodeWhenGo, &decodings[i], 0, nullptr));
      ASSERT_TRUE(threads[i].IsValid());
    }
    ::Sleep(20);  // both threads wait at the start
    ::SetEvent(go.Get());
    for (const auto& thread : threads) ASSERT_EQ(::WaitForSingleObject(thread.Get(), 30000), WAIT_OBJECT_0);
    for (const Decoding& decoding : decodings) EXPECT_EQ(decoding.outcome, IsolatedDecode::kNotDecoded);
  }
  const std::vector<std::string> reports = FilesLike(m_scratch.Path(), "handles_*.txt");
  EXPECT_EQ(reports.size(), 2u * kRounds);
  int wrong = 0;
  for (const std::string& report : reports) {
    const std::string text = m_scratch.ReadFile(report);
    if (text == "own 6\nforeign 0\n") continue;
    if (++wrong <= 3) ADD_FAILURE() << report << ":\n" << text;
  }
  EXPECT_EQ(wrong, 0) << "decoder processes that held more or fewer handles than their own";
}

// The window's thread waits for a released decoder process to end, which one that ignores its
// release never does: meanwhile it answers its messages, and a stop asked for then ends the wait
// and the process at once and gives the decode up. Left alone, the process is ended after its
// moment to end by itself, and the picture it answered counts.
TEST_F(IsolatedPluginDecoder, AReleasedProcessThatDoesNotEndNeverHoldsTheWindowsThread) {
  UseTestDecoder("ztd_ignore_release.exe");
  // A window of this thread; a message posted to it once the process has been released is
  // dispatched while the decoder waits for the process's end, and with stop set gives it up.
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WatchWindow;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "ZelEndWaitWatch";
  ::RegisterClassA(&windowClass);
  const HWND window = ::CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "a stop during the end" : "left alone");
    for (const std::string& report : FilesLike(m_scratch.Path(), "released_*.txt")) {
      ::DeleteFileA((m_scratch / report).c_str());
    }
    Watch watched;
    watched.stop = stop;
    g_watch = &watched;
    DecoderWait wait;
    wait.pumpMessages = true;
    wait.abandon = [&watched] { return watched.stop && watched.dispatched != 0; };
    CIsolatedPluginDecoder decoder(m_system, DecoderPath(), wait);
    Poster poster{window, m_scratch.Path()};
    const win::UniqueKernelHandle thread(::CreateThread(nullptr, 0, PostWhenReleased, &poster, 0, nullptr));
    ASSERT_TRUE(thread.IsValid());
    DWORD ms = 0;
    const PluginDecode result = Decode(decoder, &ms);
    const DWORD returned = ::GetTickCount();
    ASSERT_EQ(::WaitForSingleObject(thread.Get(), 15000), WAIT_OBJECT_0);
    ASSERT_NE(poster.posted, 0u) << "the process was not released";
    ASSERT_NE(watched.dispatched, 0u) << "the message was never dispatched";
    EXPECT_LE(watched.dispatched - poster.posted, 300u) << "the thread did not answer while the process ended";
    if (stop) {
      EXPECT_EQ(result, PluginDecode::kNotDecoded);
      EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kAbandoned);
      EXPECT_LE(returned - watched.dispatched, 300u) << "the stop was not obeyed at once";
    } else {
      EXPECT_EQ(result, PluginDecode::kWritten);
      EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kDecoded);
      EXPECT_LE(returned - poster.posted, 2000u + 500u) << "the process was given more than its moment to end";
    }
    EXPECT_TRUE(bench::WaitUntil([] { return bench::CountProcesses(kDecoderProgram) == 0; }, 1000))
        << "the process outlived the decode";
    g_watch = nullptr;
    ::DeleteFileA((m_scratch / "out.bmp").c_str());
  }
  ::DestroyWindow(window);
}

// ztp_helper_user.spi imports ztp_helper.dll, which lies beside it in the plug-in folder (neither
// the current folder nor the program's): found both in the decoder process and in this one.
TEST_F(IsolatedPluginDecoder, APluginFindsTheLibraryItShipsBesideItself) {
  AddPlugin("ztp_helper_user.spi");
  ASSERT_TRUE(m_scratch.CopyTestPlugin("helper\\ztp_helper.dll", "plugins\\ztp_helper.dll"));
  for (bool isolated : {true, false}) {
    SCOPED_TRACE(isolated ? "isolated" : "in process");
    if (!isolated) ::DeleteFileA(DecoderPath().c_str());
    CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
    ASSERT_EQ(Decode(decoder), PluginDecode::kWritten);
    EXPECT_EQ(decoder.LastOutcome(), isolated ? IsolatedDecode::kDecoded : IsolatedDecode::kInProcess);
    const std::string bitmap = m_scratch.ReadFile("out.bmp");
    ASSERT_GT(bitmap.size(), 54u);
    EXPECT_EQ(static_cast<unsigned char>(bitmap[54]), 0xA5);  // the first pixel's blue, from the library
    ::DeleteFileA((m_scratch / "out.bmp").c_str());
  }
}

// The lines a test plug-in logs (ZTP_LOG), without their plug-in's name.
std::vector<std::string> LoggedEvents(const std::string& log) {
  std::vector<std::string> events;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t space = line.find(' ');
    events.push_back(space == std::string::npos ? line : line.substr(space + 1));
  }
  return events;
}

// The lines of a test plug-in log (ZTP_LOG) as they are.
std::vector<std::string> LogLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream stream(log);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// How many lines of the log say "<plugin> attach": how often the plug-in was loaded.
int Loads(const std::string& log, const std::string& plugin) {
  int count = 0;
  for (const std::string& line : LogLines(log)) count += line == plugin + " attach" ? 1 : 0;
  return count;
}

// Plug-ins that crash while they are asked (in IsSupported, or in GetPicture) before the one that
// decodes: each crash ends its decoder process, and the picture is asked for again in a new one
// without the plug-ins that crashed, in the folder's order, until one decodes or none is left.
// Every plug-in is loaded once at most: a crashed one is not asked again, one that declined is
// asked again in the next process.
TEST_F(IsolatedPluginDecoder, PluginsThatCrashAreLeftOutAndTheNextOneIsAsked) {
  const std::vector<std::string> decodes = {"attach", "IsSupported head-ok", "GetPictureInfo", "GetPicture", "detach"};
  const std::vector<std::string> crashesInSupported = {"attach", "IsSupported head-ok"};
  const std::vector<std::string> crashesInPicture = {"attach", "IsSupported head-ok", "GetPictureInfo", "GetPicture"};
  const std::vector<std::string> declines = {"attach", "IsSupported head-ok", "detach"};
  struct Case {
    std::vector<std::string> plugins;  // in the folder's order
    // What the log holds: the plug-in of the folder by its place, and its events.
    std::vector<std::pair<int, std::vector<std::string>>> asked;
    PluginDecode result;
    IsolatedDecode outcome;
  };
  const Case cases[] = {
      {{"ztp_crash_supported.spi", "ztp_decode.spi"},
       {{0, crashesInSupported}, {1, decodes}},
       PluginDecode::kWritten,
       IsolatedDecode::kDecoded},
      {{"ztp_crash_supported.spi", "ztp_crash.spi", "ztp_decode.spi"},
       {{0, crashesInSupported}, {1, crashesInPicture}, {2, decodes}},
       PluginDecode::kWritten,
       IsolatedDecode::kDecoded},
      {{"ztp_decline.spi", "ztp_crash.spi", "ztp_decode.spi"},
       {{0, declines}, {1, crashesInPicture}, {0, declines}, {2, decodes}},
       PluginDecode::kWritten,
       IsolatedDecode::kDecoded},
      // Every plug-in crashes: asked once each, then the picture is one no plug-in reads.
      {{"ztp_crash_supported.spi", "ztp_crash.spi"},
       {{0, crashesInSupported}, {1, crashesInPicture}},
       PluginDecode::kNotDecoded,
       IsolatedDecode::kCrashed},
      // The last one crashes: nothing is left to ask.
      {{"ztp_decline.spi", "ztp_crash_supported.spi"},
       {{0, declines}, {1, crashesInSupported}},
       PluginDecode::kNotDecoded,
       IsolatedDecode::kCrashed},
  };
  ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));
  int round = 0;
  for (const Case& c : cases) {
    const std::string folder = "plugins" + std::to_string(++round) + "\\";
    std::string trace = folder;
    for (const std::string& plugin : c.plugins) trace += " " + plugin;
    SCOPED_TRACE(trace);
    m_scratch.MakeFolder(folder);
    const std::vector<std::string> names = m_scratch.CopyTestPluginsInOrder(c.plugins, folder);
    ASSERT_EQ(names.size(), c.plugins.size());
    ::DeleteFileA((m_scratch / "log.txt").c_str());
    CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
    DWORD ms = 0;
    EXPECT_EQ(DecodeFrom(decoder, "photo.ztp", folder, &ms), c.result);
    EXPECT_EQ(decoder.LastOutcome(), c.outcome);
    EXPECT_LT(ms, 10000u);
    std::vector<std::string> expected;
    for (const auto& asked : c.asked) {
      for (const std::string& event : asked.second) expected.push_back(names[asked.first] + " " + event);
    }
    EXPECT_EQ(LogLines(m_scratch.ReadFile("log.txt")), expected);
    EXPECT_EQ(m_scratch.Exists("out.bmp"), c.result == PluginDecode::kWritten);
    EXPECT_TRUE(bench::WaitUntil([] { return bench::CountProcesses(kDecoderProgram) == 0; }, 5000));
  }
  ::SetEnvironmentVariableA("ZTP_LOG", nullptr);
}

// A plug-in that crashed on a picture is left out of the decoder's next decodes of that picture
// from the same folder (no process is spent on it again), and asked again once the picture or the
// plug-in folder is another.
TEST_F(IsolatedPluginDecoder, ACrashedPluginIsLeftOutUntilThePictureOrTheFolderChanges) {
  m_scratch.MakeFolder("other\\");
  const std::vector<std::string> names =
      m_scratch.CopyTestPluginsInOrder({"ztp_crash_supported.spi", "ztp_decode.spi"}, "plugins\\");
  ASSERT_EQ(names.size(), 2u);
  ASSERT_EQ(m_scratch.CopyTestPluginsInOrder({"ztp_crash_supported.spi", "ztp_decode.spi"}, "other\\"), names)
      << "the two folders list their plug-ins alike";
  m_scratch.WriteFile("second.ztp", ZtpPicture(2, 2));
  ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));
  const struct Step {
    const char* picture;
    const char* folder;
    bool crasherAsked;
  } steps[] = {
      {"photo.ztp", "plugins\\", true},   {"photo.ztp", "plugins\\", false}, {"photo.ztp", "plugins\\", false},
      {"second.ztp", "plugins\\", true},  {"second.ztp", "plugins\\", false},
      {"second.ztp", "other\\", true},    {"second.ztp", "other\\", false},
      {"photo.ztp", "other\\", true},     {"photo.ztp", "plugins\\", true},
  };
  CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
  int step = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(++step) + ": " + s.picture + " from " + s.folder);
    ::DeleteFileA((m_scratch / "log.txt").c_str());
    EXPECT_EQ(DecodeFrom(decoder, s.picture, s.folder), PluginDecode::kWritten);
    EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kDecoded);
    const std::string log = m_scratch.ReadFile("log.txt");
    EXPECT_EQ(Loads(log, names[0]), s.crasherAsked ? 1 : 0);
    EXPECT_EQ(Loads(log, names[1]), 1);
  }
  // Another decoder (another view, another changer) knows nothing of it.
  CIsolatedPluginDecoder fresh(m_system, DecoderPath(), DecoderWait{});
  ::DeleteFileA((m_scratch / "log.txt").c_str());
  EXPECT_EQ(DecodeFrom(fresh, "photo.ztp", "plugins\\"), PluginDecode::kWritten);
  EXPECT_EQ(Loads(m_scratch.ReadFile("log.txt"), names[0]), 1);
  ::SetEnvironmentVariableA("ZTP_LOG", nullptr);
}

// The tries after crashes share the decode's one time limit: two plug-ins that each crash after a
// second, then one that hangs, before a good one, with a limit of 2.5 s. The hanging one's try is
// ended when the limit of the whole decode is reached (not 2.5 s after its own start), and the good
// one is never asked.
TEST_F(IsolatedPluginDecoder, TheTriesAfterCrashesShareOneTimeLimit) {
  const std::vector<std::string> names = m_scratch.CopyTestPluginsInOrder(
      {"ztp_slow_crash_supported.spi", "ztp_slow_crash_supported.spi", "ztp_hang.spi", "ztp_decode.spi"},
      "plugins\\");
  ASSERT_EQ(names.size(), 4u);
  ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));
  DecoderWait wait;
  wait.timeLimitMs = 2500;
  CIsolatedPluginDecoder decoder(m_system, DecoderPath(), wait);
  DWORD ms = 0;
  EXPECT_EQ(Decode(decoder, &ms), PluginDecode::kNotDecoded);
  EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kTimedOut);
  EXPECT_GE(ms, 2000u);  // the first two crashed, each in a process of its own
  EXPECT_LT(ms, 2500u + 1000u);
  const std::string log = m_scratch.ReadFile("log.txt");
  EXPECT_EQ(Loads(log, names[0]), 1);
  EXPECT_EQ(Loads(log, names[1]), 1);
  EXPECT_EQ(Loads(log, names[3]), 0) << "the good plug-in was asked past the limit";
  EXPECT_FALSE(m_scratch.Exists("out.bmp"));
  EXPECT_TRUE(bench::WaitUntil([] { return bench::CountProcesses(kDecoderProgram) == 0; }, 5000));
  ::SetEnvironmentVariableA("ZTP_LOG", nullptr);
}

// The editor's thumbnails want a preview: a plug-in that accepted the picture is asked for
// GetPreview first, where it exports one (GetPictureInfo, which can cost as much as the decode,
// is not asked then), and for GetPictureInfo and GetPicture when GetPreview is missing, not
// implemented, fails or hands back no blocks. The changer wants the picture itself and never asks
// for a preview. The same in the decoder process and, without the decoder program, in this one.
TEST_F(IsolatedPluginDecoder, APreviewIsAskedForFirstAndThePictureItselfWhereThereIsNone) {
  const std::vector<std::string> start = {"attach", "IsSupported head-ok"};
  struct Case {
    const char* plugin;
    PictureWanted wanted;
    std::vector<std::string> calls;  // after IsSupported, before "detach"
    bool preview;                    // the plug-in's 2 x 2 cyan preview comes back, else the picture
  };
  const Case cases[] = {
      {"ztp_preview.spi", PictureWanted::kPreview, {"GetPreview"}, true},
      {"ztp_preview.spi", PictureWanted::kPicture, {"GetPictureInfo", "GetPicture"}, false},
      {"ztp_preview_notimpl.spi", PictureWanted::kPreview, {"GetPreview", "GetPictureInfo", "GetPicture"}, false},
      {"ztp_preview_fail.spi", PictureWanted::kPreview, {"GetPreview", "GetPictureInfo", "GetPicture"}, false},
      {"ztp_preview_noblocks.spi", PictureWanted::kPreview, {"GetPreview", "GetPictureInfo", "GetPicture"}, false},
      {"ztp_decode.spi", PictureWanted::kPreview, {"GetPictureInfo", "GetPicture"}, false},  // no GetPreview
  };
  ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));
  for (bool isolated : {true, false}) {
    if (!isolated) ::DeleteFileA(DecoderPath().c_str());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.plugin) + (c.wanted == PictureWanted::kPreview ? ", preview" : ", picture") +
                   (isolated ? ", isolated" : ", in process"));
      AddPlugin(c.plugin);
      CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{}, c.wanted);
      ASSERT_EQ(Decode(decoder), PluginDecode::kWritten);
      EXPECT_EQ(decoder.LastOutcome(), isolated ? IsolatedDecode::kDecoded : IsolatedDecode::kInProcess);
      std::vector<std::string> expected = start;
      expected.insert(expected.end(), c.calls.begin(), c.calls.end());
      expected.push_back("detach");
      EXPECT_EQ(LoggedEvents(m_scratch.ReadFile("log.txt")), expected);
      const std::string bitmap = m_scratch.ReadFile("out.bmp");
      ASSERT_GT(bitmap.size(), 57u);
      EXPECT_EQ(bitmap.substr(18, 4), bench::Int32Bytes(c.preview ? 2 : 5)) << "width";
      if (c.preview) {
        EXPECT_EQ(bitmap.substr(54, 3), std::string("\xFF\xFF\x00", 3)) << "cyan";
      }
      ::DeleteFileA((m_scratch / "out.bmp").c_str());
      ::DeleteFileA((m_scratch / "log.txt").c_str());
      ::DeleteFileA((m_scratch / "plugins\\").append(c.plugin).c_str());
    }
  }
  ::SetEnvironmentVariableA("ZTP_LOG", nullptr);
}

// A decoder process started ahead (Prepare) waits, set up, for its request: the next decode takes
// it and gives the bitmap of the in-process decoder, with no second process; one that no decode
// takes ends with the decoder; one that has ended meanwhile is replaced by a fresh one.
TEST_F(IsolatedPluginDecoder, APreparedProcessServesTheNextDecodeAndEndsWithTheDecoder) {
  AddPlugin("ztp_decode.spi");
  CSusiePluginDecoder inProcess(m_system);
  CWallpaperConverter converter(m_system, inProcess);
  ASSERT_EQ(converter.DecodeWithPlugin(m_scratch / "photo.ztp", m_scratch / "expected.bmp", m_scratch / "plugins\\"),
            PluginDecode::kWritten);
  const auto processes = [] { return bench::CountProcesses(kDecoderProgram); };
  {
    CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
    decoder.Prepare();
    decoder.Prepare();  // one is enough
    EXPECT_TRUE(bench::WaitUntil([&] { return processes() == 1; }, 5000));
    ::Sleep(300);
    EXPECT_EQ(processes(), 1) << "the prepared process waits";
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "prepared" : "prepared again");
      ASSERT_EQ(Decode(decoder), PluginDecode::kWritten);
      EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kDecoded);
      EXPECT_EQ(m_scratch.ReadFile("out.bmp"), m_scratch.ReadFile("expected.bmp"));
      EXPECT_EQ(processes(), 0) << "the process decoded one picture and has ended";
      ::DeleteFileA((m_scratch / "out.bmp").c_str());
      decoder.Prepare();
      EXPECT_TRUE(bench::WaitUntil([&] { return processes() == 1; }, 5000));
    }
  }
  EXPECT_TRUE(bench::WaitUntil([&] { return processes() == 0; }, 5000)) << "the prepared process outlived its decoder";

  // The prepared process is gone before the decode (a user ended it): a fresh one decodes.
  CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
  decoder.Prepare();
  ASSERT_TRUE(bench::WaitUntil([&] { return processes() == 1; }, 5000));
  const std::vector<DWORD> ids = bench::ProcessIds(kDecoderProgram);
  ASSERT_EQ(ids.size(), 1u);
  const win::UniqueKernelHandle prepared(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ids[0]));
  ASSERT_TRUE(prepared.IsValid());
  ASSERT_TRUE(::TerminateProcess(prepared.Get(), 9));
  ASSERT_TRUE(bench::WaitUntil([&] { return processes() == 0; }, 5000));
  ASSERT_EQ(Decode(decoder), PluginDecode::kWritten);
  EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kDecoded);
  EXPECT_EQ(m_scratch.ReadFile("out.bmp"), m_scratch.ReadFile("expected.bmp"));
}

// COM in the decoder process: set up as a single-threaded apartment for a plug-in that imports
// the COM library and leaves its set-up to the host (ztp_com.spi), and not even loaded for one
// that does not use it (ztp_no_com.spi); each plug-in fails its decode otherwise. So in a process
// of its own, and in one process that serves them in turn (COM set up for the second, and kept);
// a process started ahead of its request sets COM up while it waits.
TEST_F(IsolatedPluginDecoder, COMIsSetUpForAPluginThatUsesItAndForNoOther) {
  m_scratch.MakeFolder("com\\");
  m_scratch.MakeFolder("nocom\\");
  ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_com.spi", "com\\ztp_com.spi"));
  ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_no_com.spi", "nocom\\ztp_no_com.spi"));
  for (const char* folder : {"com\\", "nocom\\"}) {
    SCOPED_TRACE(folder);
    CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
    EXPECT_EQ(DecodeFrom(decoder, "photo.ztp", folder), PluginDecode::kWritten);
    EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kDecoded);
  }
  {
    SCOPED_TRACE("in turn in one process");
    CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
    const CDecoderBatch batch(decoder);
    EXPECT_EQ(DecodeFrom(decoder, "photo.ztp", "nocom\\"), PluginDecode::kWritten);
    EXPECT_EQ(DecodeFrom(decoder, "photo.ztp", "com\\"), PluginDecode::kWritten);
    EXPECT_EQ(DecodeFrom(decoder, "photo.ztp", "nocom\\"), PluginDecode::kNotDecoded) << "COM stays once set up";
    EXPECT_EQ(decoder.ProcessesStarted(), 1u);
  }
  {
    SCOPED_TRACE("started ahead");
    CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
    decoder.Prepare();
    ::Sleep(1000);  // the process has set itself up and waits
    EXPECT_EQ(DecodeFrom(decoder, "photo.ztp", "nocom\\"), PluginDecode::kNotDecoded) << "COM set up ahead";
    EXPECT_EQ(decoder.ProcessesStarted(), 1u);
  }
}

// The ids of the processes that asked GetPicture of a plug-in, in the order of the log's lines
// (written with ZTP_LOG_PROCESS set: "<id> <plug-in> <event>").
std::vector<std::string> PicturesAskedBy(const std::string& log) {
  std::vector<std::string> ids;
  for (const std::string& line : LogLines(log)) {
    const std::size_t space = line.find(' ');
    if (space != std::string::npos && line.size() > 11 && line.compare(line.size() - 11, 11, " GetPicture") == 0) {
      ids.push_back(line.substr(0, space));
    }
  }
  return ids;
}

// Between BeginBatch and EndBatch the pictures are decoded in turn by one decoder process, each
// as the in-process decoder decodes it, a picture no plug-in reads among them; a crash costs a new
// process for the picture it crashed on (asked again without the plug-in that crashed) and the
// pictures after it; no process stays once the batch ends. Outside a batch each decode has its
// own process.
TEST_F(IsolatedPluginDecoder, ABatchDecodesItsPicturesInTurnInOneProcess) {
  m_scratch.WriteFile("second.ztp", ZtpPicture(2, 4));
  m_scratch.WriteFile("other.xyz", std::string(64, 'x'));
  // What each picture decodes to in this process, by a plug-in that reads them all.
  m_scratch.MakeFolder("all\\");
  ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_any.spi", "all\\ztp_any.spi"));
  CSusiePluginDecoder inProcess(m_system);
  CWallpaperConverter expecting(m_system, inProcess);
  for (const char* picture : {"photo.ztp", "second.ztp", "other.xyz"}) {
    ASSERT_EQ(expecting.DecodeWithPlugin(m_scratch / picture, m_scratch / (std::string(picture) + ".bmp"),
                                         m_scratch / "all\\"),
              PluginDecode::kWritten);
  }
  struct Case {
    const char* what;
    std::vector<std::string> plugins;  // in the folder's order
    std::vector<std::string> pictures;
    std::vector<bool> decoded;
    bool batch;
    unsigned processes;  // started for the pictures
    // The process that asked GetPicture each time, by the order of their first appearance.
    std::vector<int> askedBy;
  };
  const Case cases[] = {
      {"two pictures", {"ztp_decode.spi"}, {"photo.ztp", "second.ztp"}, {true, true}, true, 1, {0, 0}},
      {"one no plug-in reads between two",
       {"ztp_decode.spi"},
       {"photo.ztp", "other.xyz", "second.ztp"},
       {true, false, true},
       true,
       1,
       {0, 0}},
      {"a crash on the first of two",
       {"ztp_crash.spi", "ztp_any.spi"},
       {"photo.ztp", "other.xyz"},
       {true, true},
       true,
       2,
       {0, 1, 1}},
      {"two pictures outside a batch", {"ztp_decode.spi"}, {"photo.ztp", "second.ztp"}, {true, true}, false, 2, {0, 1}},
  };
  ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));
  ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG_PROCESS", "1"));
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = "batch" + std::to_string(++round) + "\\";
    m_scratch.MakeFolder(folder);
    ASSERT_EQ(m_scratch.CopyTestPluginsInOrder(c.plugins, folder).size(), c.plugins.size());
    ::DeleteFileA((m_scratch / "log.txt").c_str());
    CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
    if (c.batch) decoder.BeginBatch();
    for (std::size_t i = 0; i < c.pictures.size(); ++i) {
      SCOPED_TRACE(c.pictures[i]);
      DWORD ms = 0;
      EXPECT_EQ(DecodeFrom(decoder, c.pictures[i], folder, &ms),
                c.decoded[i] ? PluginDecode::kWritten : PluginDecode::kNotDecoded);
      EXPECT_LT(ms, 10000u);
      if (c.decoded[i]) {
        EXPECT_EQ(m_scratch.ReadFile("out.bmp"), m_scratch.ReadFile(c.pictures[i] + ".bmp"));
      }
      EXPECT_EQ(bench::CountProcesses(kDecoderProgram), c.batch ? 1 : 0) << "kept for the next picture";
    }
    if (c.batch) decoder.EndBatch();
    EXPECT_EQ(bench::CountProcesses(kDecoderProgram), 0) << "a process stayed after the batch";
    EXPECT_EQ(decoder.ProcessesStarted(), c.processes);
    std::vector<std::string> seen;
    std::vector<int> askedBy;
    for (const std::string& id : PicturesAskedBy(m_scratch.ReadFile("log.txt"))) {
      const auto at = std::find(seen.begin(), seen.end(), id);
      askedBy.push_back(static_cast<int>(at - seen.begin()));
      if (at == seen.end()) seen.push_back(id);
    }
    EXPECT_EQ(askedBy, c.askedBy);
  }
  ::SetEnvironmentVariableA("ZTP_LOG_PROCESS", nullptr);
  ::SetEnvironmentVariableA("ZTP_LOG", nullptr);
}

// A decoder process that lies about its blocks (tests/wine/changer/lying_decoder.cpp): the host
// takes no length past its limits and no answer it does not know, copies nothing from an address
// that holds nothing, and the picture counts as one no plug-in reads. Lengths within the limits
// but past the real block (longer.ztp) are copied as far as the process's memory gives them (Wine
// gives the zeros of its reserved pages, Windows fails the copy); either way nothing is written.
TEST_F(IsolatedPluginDecoder, TheHostTrustsNoAnswerOfTheDecoderProcess) {
  m_scratch.CopyProgram("lying_decoder.exe");
  const struct Case {
    const char* picture;
    bool copyMayWork;
  } cases[] = {
      {"nowhere.ztp", false}, {"huge.ztp", false}, {"unknown.ztp", false}, {"silent.ztp", false}, {"longer.ztp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    m_scratch.WriteFile(c.picture, ZtpPicture(1, 1));
    CIsolatedPluginDecoder decoder(m_system, m_scratch / "lying_decoder.exe", DecoderWait{});
    CWallpaperConverter converter(m_system, decoder);
    const PluginDecode result =
        converter.DecodeWithPlugin(m_scratch / c.picture, m_scratch / "out.bmp", m_scratch / "plugins\\");
    if (c.copyMayWork && decoder.LastOutcome() == IsolatedDecode::kDecoded) {
      EXPECT_EQ(result, PluginDecode::kBadBlocks);  // an information block of zeros
    } else {
      EXPECT_EQ(result, PluginDecode::kNotDecoded);
      EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kBadAnswer);
    }
    EXPECT_FALSE(m_scratch.Exists("out.bmp"));
    EXPECT_EQ(bench::CountProcesses("lying_decoder.exe"), 0);
  }
}

// The decoder program started by anyone but a host (no arguments, other arguments, handle values
// that name nothing it was given, the line of a host of another version) ends at once with a
// failure and leaves nothing behind.
TEST_F(IsolatedPluginDecoder, TheDecoderProgramStartedByHandEndsAtOnce) {
  const std::string version = std::to_string(kDecoderHandoverVersion);
  for (const std::string& arguments :
       {std::string(), std::string("/zel-decode"), std::string("/zel-decode 1 2 3"), std::string("photo.ztp"),
        "/zel-decode " + version + " 4 8 12 16", std::string("/zel-decode 4 8 12 16"),
        std::string("/zel-decode 1 4 8 12 16")}) {
    SCOPED_TRACE(arguments);
    bench::CProcess process = bench::Start(DecoderPath(), m_scratch.Path(), arguments);
    const int exitCode = process.Wait(5000);
    EXPECT_NE(exitCode, -1) << "still running";
    EXPECT_NE(exitCode, 0);
  }
}

// The real decoder program and a host of another version: a line or a record of another version
// is refused with the decoder's own code before anything of the record is touched (no answer, no
// "done"), and so is a record of its own version that names no request event; the same hand-over
// of its own version is served.
TEST_F(IsolatedPluginDecoder, TheDecoderProgramServesNoHostOfAnotherVersion) {
  const struct Case {
    const char* what;
    std::uint32_t lineVersion;
    std::uint32_t recordVersion;
    int exitCode;
    bool requestEvent = true;
  } cases[] = {
      {"its own version", kDecoderHandoverVersion, kDecoderHandoverVersion, 0},
      {"a newer line", kDecoderHandoverVersion + 1, kDecoderHandoverVersion,
       static_cast<int>(kDecoderExitOtherVersion)},
      {"an older line", 1, kDecoderHandoverVersion, static_cast<int>(kDecoderExitOtherVersion)},
      {"a record of another version", kDecoderHandoverVersion, kDecoderHandoverVersion + 1,
       static_cast<int>(kDecoderExitOtherVersion)},
      {"a record without its request event", kDecoderHandoverVersion, kDecoderHandoverVersion,
       static_cast<int>(kDecoderExitRefused), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hand-over as a host makes it, here with inheritable objects of this thread's own.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const win::UniqueKernelHandle record(
        ::CreateFileMappingA(INVALID_HANDLE_VALUE, &inheritable, PAGE_READWRITE, 0, sizeof(DecoderHandover), nullptr));
    const win::UniqueKernelHandle done(::CreateEventA(&inheritable, TRUE, FALSE, nullptr));
    const win::UniqueKernelHandle release(::CreateEventA(&inheritable, TRUE, FALSE, nullptr));
    const win::UniqueKernelHandle request(::CreateEventA(&inheritable, TRUE, TRUE, nullptr));
    HANDLE self = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0);
    const win::UniqueKernelHandle host(self);
    const win::UniqueMappedView view(::MapViewOfFile(record.Get(), FILE_MAP_WRITE, 0, 0, sizeof(DecoderHandover)));
    ASSERT_TRUE(record.IsValid() && done.IsValid() && release.IsValid() && request.IsValid() && host.IsValid() && view);
    auto* handover = static_cast<DecoderHandover*>(view.Get());
    std::memset(handover, 0, sizeof *handover);
    handover->version = c.recordVersion;
    handover->requestEvent = c.requestEvent ? static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(request.Get())) : 0;
    std::snprintf(handover->picture, sizeof handover->picture, "%s", (m_scratch / "photo.ztp").c_str());
    std::snprintf(handover->pluginFolder, sizeof handover->pluginFolder, "%s", (m_scratch / "plugins\\").c_str());
    const auto value = [](const win::UniqueKernelHandle& handle) {
      return static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(handle.Get()));
    };
    DecoderHandles handles;
    handles.version = c.lineVersion;
    handles.record = value(record);
    handles.done = value(done);
    handles.release = value(release);
    handles.host = value(host);
    std::string commandLine = DecoderCommandLine(DecoderPath(), handles);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    ASSERT_TRUE(::CreateProcessA(DecoderPath().c_str(), &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &started));
    ::CloseHandle(started.hThread);
    bench::CProcess process{win::UniqueKernelHandle(started.hProcess)};
    EXPECT_EQ(process.Wait(5000), c.exitCode);
    const bool served = c.exitCode == 0;
    EXPECT_EQ(::WaitForSingleObject(done.Get(), 0) == WAIT_OBJECT_0, served) << "done";
    EXPECT_EQ(handover->answer, served ? static_cast<std::uint32_t>(DecoderAnswer::kNotDecoded) : 0u);
  }
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// The pairs the plug-ins of a folder declare come from a decoder process: the bundled plug-in's
// installed decoders (Wine's DDS and TGA among them) and a test plug-in's own; one that crashes in
// GetPluginInfo costs only its own pairs, and without the decoder program nothing is asked here.
TEST_F(IsolatedPluginDecoder, TheDeclaredPatternsComeFromADecoderProcessAndACrashCostsOnlyItsOwn) {
  m_scratch.MakeFolder("declared");
  ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_crash_info.spi", "declared\\a_crash.spi"));
  ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_decode.spi", "declared\\b_ztp.spi"));
  ASSERT_TRUE(::CopyFileA((bench::BinFolder() + "plugins\\zel_wic.spi").c_str(),
                          (m_scratch / "declared\\zel_wic.spi").c_str(), FALSE));
  ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));
  CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
  std::vector<PluginPatterns> plugins;
  const DWORD begun = ::GetTickCount();
  ASSERT_TRUE(decoder.AskDeclaredPatterns(m_scratch / "declared\\", &plugins));
  EXPECT_LT(::GetTickCount() - begun, 10000u);
  ::SetEnvironmentVariableA("ZTP_LOG", nullptr);

  std::vector<std::string> names;
  std::string patterns;
  for (const PluginPatterns& plugin : plugins) {
    names.push_back(plugin.plugin);
    for (const PatternPair& pair : plugin.pairs) patterns += plugin.plugin + ":" + pair.patterns + ";";
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b_ztp.spi", "zel_wic.spi"})) << patterns;
  EXPECT_NE(patterns.find("b_ztp.spi:*.ztp;"), std::string::npos) << patterns;
  for (const char* pattern : {"*.jpg", "*.png", "*.dds", "*.tga"}) {
    EXPECT_NE(patterns.find(std::string(pattern) + ";"), std::string::npos) << pattern << " in " << patterns;
  }
  // The crashing plug-in was loaded in a decoder process only, never in this one.
  const std::string log = m_scratch.ReadFile("log.txt");
  EXPECT_NE(log.find("a_crash.spi attach"), std::string::npos) << log;
  EXPECT_EQ(::GetModuleHandleA((m_scratch / "declared\\a_crash.spi").c_str()), nullptr);

  // Without the decoder program the plug-ins are not asked at all (never in this process).
  ASSERT_TRUE(::DeleteFileA(DecoderPath().c_str()));
  ::DeleteFileA((m_scratch / "log.txt").c_str());
  ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));
  CIsolatedPluginDecoder without(m_system, DecoderPath(), DecoderWait{});
  EXPECT_FALSE(without.AskDeclaredPatterns(m_scratch / "declared\\", &plugins));
  EXPECT_TRUE(plugins.empty());
  ::SetEnvironmentVariableA("ZTP_LOG", nullptr);
  EXPECT_FALSE(m_scratch.Exists("log.txt"));
}

}  // namespace
}  // namespace zel
