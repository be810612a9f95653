#pragma once
// Folders, the single-instance lock and the file manager on a POSIX desktop;
// shared by both platforms.
#include "platform/platform.h"

namespace platform {

class TPosixSystem : public TSystem {
public:
  std::unique_ptr<TInstanceLock> LockSingleInstance(const std::filesystem::path& file) override;
  std::filesystem::path DataHome() override;
  std::filesystem::path ConfigHome() override;
  std::filesystem::path ProgramFolder() override;
  void OpenFolder(const std::filesystem::path& folder) override;
};

}  // namespace platform
