/*
 * Checks which paths GetFullPath returns untouched and which it hands to the platform call, and
 * that text too long for a path gives an empty string. CRecordingSystem sits between the two and
 * logs each path that gets through.
 */
#include "shared/full_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

// A stand-in that records what reaches the platform call.
class CRecordingSystem : public CFakeSystem {
 public:
  // Logged before the base class runs, so a call that fails is recorded too.
  bool FullPathName(const std::string& path, std::size_t bufferSize, std::string* full) override {
    calls.push_back(path);
    return CFakeSystem::FullPathName(path, bufferSize, full);
  }
  std::vector<std::string> calls;
};

TEST(FullPathRule, UrlAndNetworkPrefixesBypassThePlatformCall) {
  struct Case {
    std::string input;
    bool bypass;
  } cases[] = {
      {"http://a/b.bmp", true},  {"HTTP://A/B.BMP", true}, {"Ftp://x", true},     {"\\\\server\\s", true},
      {"ftp:x", false},          {"http:/x", false},       {"\\x", false},         {"c:\\http://", false},
  };
  // A fresh system for each row keeps the log to that row's path.
  for (const Case& c : cases) {
    CRecordingSystem system;
    const std::string result = GetFullPath(system, c.input);
    if (c.bypass) {
      EXPECT_EQ(result, c.input);
      EXPECT_TRUE(system.calls.empty()) << c.input;
    } else {
      EXPECT_EQ(system.calls, std::vector<std::string>{c.input});
    }
  }
}

TEST(FullPathRule, EmptyAndOverlongGiveTheEmptyString) {
  CRecordingSystem system;
  EXPECT_EQ(GetFullPath(system, ""), "");
  EXPECT_EQ(GetFullPath(system, std::string(514, 'a')), "");
  EXPECT_EQ(GetFullPath(system, "http://" + std::string(600, 'a')), "");
  EXPECT_EQ(GetFullPath(system, std::string(510, 'a')), "");  // the full path would not fit
  EXPECT_EQ(GetFullPath(system, std::string(500, 'a')), "C:\\zel\\" + std::string(500, 'a'));
}

}  // namespace
}  // namespace zel
