#include "platform/posix/system.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// An advisory lock held for the life of the process; the kernel drops it when
// the process ends, however it ends.
class TFlockLock : public TInstanceLock {
public:
  explicit TFlockLock(int fd) : fd(fd) {}
  ~TFlockLock() override { close(fd); }
  TFlockLock(const TFlockLock&) = delete;
  TFlockLock& operator=(const TFlockLock&) = delete;

private:
  int fd;
};

std::filesystem::path EnvFolder(const char* variable, const char* homeRelative) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : "/tmp") / homeRelative;
}

}  // namespace

std::unique_ptr<TInstanceLock> TPosixSystem::LockSingleInstance(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::make_unique<TInstanceLock>();  // no lock possible: do not refuse to run
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<TFlockLock>(fd);
}

std::filesystem::path TPosixSystem::DataHome() { return EnvFolder("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path TPosixSystem::ConfigHome() { return EnvFolder("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path TPosixSystem::ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : self.parent_path();
}

void TPosixSystem::OpenFolder(const std::filesystem::path& folder) {
  // The folder goes to xdg-open as one argument, never through a shell.
  const std::string path = folder.string();
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
    std::thread([pid] {
      int status = 0;
      waitpid(pid, &status, 0);
    }).detach();
  }
}

}  // namespace platform
