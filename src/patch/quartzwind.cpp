// The library's entry: loading it into a process starts the notice and title
// threads; unloading it (at process exit) stops and joins them, so they never
// run while the process tears itself down. Nothing here can stop the host
// program from starting: every failure is silent.
#include <X11/Xlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <system_error>
#include <thread>

#include "noticebox.h"
#include "stopsignal.h"
#include "titlethread.h"

namespace {

// The least favoured nice value a thread can run at.
constexpr int kLowestPriority = 19;

struct TThreads {
  quartzwind::TStopSignal stop;
  std::thread notice;
  std::thread title;
};

TThreads* threads = nullptr;

std::thread StartThread(void (*body)(quartzwind::TStopSignal&), quartzwind::TStopSignal& stop) {
  try {
    return std::thread(body, std::ref(stop));
  } catch (const std::system_error&) {
    return {};
  }
}

void RunLowestPriority(quartzwind::TStopSignal& stop) {
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLowestPriority);
  quartzwind::RunTitleThread(stop);
}

__attribute__((constructor)) void StartPatchThreads() {
  // The threads use Xlib beside whatever the program does with it.
  XInitThreads();
  threads = new (std::nothrow) TThreads;
  if (!threads) return;
  threads->notice = StartThread(quartzwind::RunNoticeThread, threads->stop);
  threads->title = StartThread(RunLowestPriority, threads->stop);
}

__attribute__((destructor)) void StopPatchThreads() {
  if (!threads) return;
  threads->stop.Stop();
  if (threads->notice.joinable()) threads->notice.join();
  if (threads->title.joinable()) threads->title.join();
  delete threads;
  threads = nullptr;
}

}  // namespace

// The library's one export; nothing calls it.
extern "C" __attribute__((visibility("default"))) int32_t AddNumbers(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
