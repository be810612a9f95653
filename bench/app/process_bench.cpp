// The program as a whole process under a virtual X server:
//   start-up: exec to the first presented frame, dynamic linking included,
//     over 25 runs (the first present is caught by a preloaded library),
//     as wall time and as the CPU time the process used, which a busy
//     machine disturbs less;
//   idle: CPU time of all its threads over 10 s of a static screen.
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/app/process_bench [start|idle] [-D] [-F]
// (-D: the software renderer; -F: full screen, the picture scaled to the
// whole screen).
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kStartRuns = 25;
// A pause before each start: run back to back, a start overlaps the X
// server and the kernel still releasing the previous run's window and
// memory (some 60 ms on two cores), which a player's one start never meets.
constexpr auto kStartSettle = std::chrono::milliseconds(200);
constexpr double kStartGoalMs = 150.0, kStartLimitMs = 200.0;
// The demo types its first page for a few seconds after start; the screen
// is static well before the settling time is over.
constexpr int kIdleSettleSeconds = 6, kIdleSeconds = 10;

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Starts the program with a fresh user folder (no settings, no lock held).
std::vector<std::string> programSwitches = {"-W"};
// ORV_BENCH_PROGRAM names another build of the program to measure.
const char* Program() {
  const char* other = std::getenv("ORV_BENCH_PROGRAM");
  return other ? other : ORV_PROGRAM;
}

pid_t Spawn(const fs::path& home, const std::vector<std::string>& extraEnvironment) {
  std::vector<std::string> environment = {"XDG_DATA_HOME=" + home.string(),
                                          "XDG_RUNTIME_DIR=" + home.string(),
                                          "XDG_CONFIG_HOME=" + home.string(), "SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("XDG_", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0) environment.push_back(entry);
  }
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> envp, argv = {const_cast<char*>(Program())};
  for (std::string& programSwitch : programSwitches) argv.push_back(programSwitch.data());
  argv.push_back(nullptr);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, Program(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

void StartUp(const fs::path& home) {
  const fs::path mark = home / "present";
  std::vector<double> ms, cpuMs;
  for (int run = 0; run < kStartRuns; ++run) {
    fs::remove(mark);
    std::this_thread::sleep_for(kStartSettle);
    const double start = MonotonicSeconds();
    const pid_t pid =
        Spawn(home, {"LD_PRELOAD=" ORV_FIRST_PRESENT, "ORV_BENCH_PRESENT_FILE=" + mark.string()});
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) break;
    std::ifstream in(mark);
    long long seconds = 0;
    long nanoseconds = 0;
    if (!(in >> seconds >> nanoseconds)) {
      std::fprintf(stderr, "process_bench: the program ended without presenting a frame\n");
      return;
    }
    ms.push_back((double(seconds) + double(nanoseconds) * 1e-9 - start) * 1000.0);
    auto toMs = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    cpuMs.push_back(toMs(usage.ru_utime) + toMs(usage.ru_stime));
  }
  std::sort(ms.begin(), ms.end());
  std::sort(cpuMs.begin(), cpuMs.end());
  if (ms.empty()) return;
  const auto over = [&](double limit) {
    return std::count_if(ms.begin(), ms.end(), [&](double v) { return v > limit; });
  };
  std::printf(
      "start to first present, %zu runs: wall min %.1f ms, median %.1f ms, max %.1f ms; "
      "over %.0f ms: %td, over %.0f ms: %td; CPU min %.1f ms, median %.1f ms\n",
      ms.size(), ms.front(), ms[ms.size() / 2], ms.back(), kStartGoalMs, over(kStartGoalMs), kStartLimitMs,
      over(kStartLimitMs), cpuMs.front(), cpuMs[cpuMs.size() / 2]);
}

// Nanoseconds that every thread of the process has run.
double CpuSeconds(pid_t pid) {
  double total = 0.0;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream in(task.path() / "schedstat");
    double ns = 0.0;
    if (in >> ns) total += ns * 1e-9;
  }
  return total;
}

void Idle(const fs::path& home) {
  const pid_t pid = Spawn(home, {});
  if (pid < 0) return;
  std::this_thread::sleep_for(std::chrono::seconds(kIdleSettleSeconds));
  const double cpu0 = CpuSeconds(pid), wall0 = MonotonicSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
  const double cpu1 = CpuSeconds(pid), wall1 = MonotonicSeconds();
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  std::printf("idle CPU over %d s: %.2f %% of a core (goal < 0.5 %%)\n", kIdleSeconds,
              100.0 * (cpu1 - cpu0) / (wall1 - wall0));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  for (int i = 2; i < argc; ++i) programSwitches.push_back(argv[i]);
  // -F measures full screen: the window may not be held windowed then.
  if (std::find(programSwitches.begin(), programSwitches.end(), "-F") != programSwitches.end())
    programSwitches.erase(programSwitches.begin());
  char pattern[] = "/tmp/orv-process-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path home = pattern;
  if (only.empty() || only == "start") StartUp(home);
  if (only.empty() || only == "idle") Idle(home);
  fs::remove_all(home);
  return 0;
}
