// The isolated plug-in decoder under Wine with the real decoder program and test plug-ins that
// fail in the ways real ones do: what each fault comes to, that a decode never waits past its
// bound, that the plug-ins after one that crashed are still asked, that no decoder process is left, that the pictures a good plug-in decodes are byte for
// byte those of the in-process decoder, that a plug-in's own library beside it is found, and that
// a preview is asked for where one is wanted.
#include "win/windows_api.h"

#include "picture/isolated_plugin_decoder.h"
#include "picture/wallpaper_converter.h"

#include <gtest/gtest.h>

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

TEST_F(IsolatedPluginDecoder, AGoodPluginGivesTheBitmapOfTheInProcessDecoder) {
  AddPlugin("ztp_decode.spi");
  CSusiePluginDecoder inProcess(m_system);
  CWallpaperConverter converter(m_system, inProcess);
  ASSERT_EQ(converter.DecodeWithPlugin(m_scratch / "photo.ztp", m_scratch / "expected.bmp", m_scratch / "plugins\\"),
            PluginDecode::kWritten);

  CIsolatedPluginDecoder decoder(m_system, DecoderPath(), DecoderWait{});
  ASSERT_EQ(Decode(decoder), PluginDecode::kWritten);
  EXPECT_EQ(decoder.LastOutcome(), IsolatedDecode::kDecoded);
  EXPECT_EQ(m_scratch.ReadFile("out.bmp"), m_scratch.ReadFile("expected.bmp"));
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
    EXPECT_EQ(bench::CountProcesses(kDecoderProgram), 0);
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
// that name nothing it was given) ends at once with a failure and leaves nothing behind.
TEST_F(IsolatedPluginDecoder, TheDecoderProgramStartedByHandEndsAtOnce) {
  for (const char* arguments : {"", "/zel-decode", "/zel-decode 1 2 3", "/zel-decode 4 8 12 16", "photo.ztp"}) {
    SCOPED_TRACE(arguments);
    bench::CProcess process = bench::Start(DecoderPath(), m_scratch.Path(), arguments);
    const int exitCode = process.Wait(5000);
    EXPECT_NE(exitCode, -1) << "still running";
    EXPECT_NE(exitCode, 0);
  }
}

}  // namespace
}  // namespace zel
