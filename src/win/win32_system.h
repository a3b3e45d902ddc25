// The real system calls behind the window-free logic's interface.
#pragma once

#include <string>

#include "shared/system.h"

namespace zel::win {

class Win32System : public ISystem {
 public:
  // messageCaption is the caption of ShowMessage's boxes, the program's name.
  explicit Win32System(std::string messageCaption) : caption_(std::move(messageCaption)) {}

  bool FullPathName(const std::string& path, std::size_t bufferSize, std::string* full) override;
  std::string UserName() override;
  std::vector<DirEntry> FindEntries(const std::string& folderAndPattern) override;
  std::int32_t Now() override;
  LocalTimeFields LocalTime(std::int32_t t) override;
  std::FILE* OpenFile(const std::string& path, const char* mode) override;
  bool RemoveFile(const std::string& path) override;
  bool MoveOver(const std::string& source, const std::string& target) override;
  void SleepMs(int milliseconds) override;
  void ShowMessage(const std::string& text) override;
  std::unique_ptr<IFolderWatch> WatchFolder(const std::string& folder) override;

 private:
  std::string caption_;
};

}  // namespace zel::win
