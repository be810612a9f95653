/*
 * Passes texts to speech-dispatcher from one background thread. Callers put commands on a queue
 * under the mutex and wake the thread, which takes them one by one, connects at the first and
 * talks to the service with the mutex released. A failed call turns the object silent for good and
 * leaves a reason to collect. The destructor asks the thread to finish, waits a bounded time, then
 * shuts down the socket so that a call blocked on it can return.
 */
#include <libspeechd.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/speech/speech.h"

namespace platform {
namespace {

constexpr const char* kClientName = "orv";
constexpr const char* kConnectionName = "self-voicing";
constexpr int kAutospawn = 1;
// Texts waiting for the service's thread; more are dropped.
constexpr size_t kQueuedCommands = 32;
// At the end, the thread gets this long to say goodbye to the service before
// its connection is cut.
constexpr auto kCloseTime = std::chrono::seconds(1);

struct TCommand {
  bool stop = false;
  TUtterance utterance;
};

// A write to a service that went away fails with an error instead of
// ending the program.
void IgnoreBrokenPipesOnThisThread() {
  // The mask belongs to the calling thread alone, so the rest of the program keeps its own
  // handling of SIGPIPE.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

// libspeechd's messages end with a line break.
std::string OneLine(const char* text) {
  std::string line = text ? text : "no reason given";
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

class TSpeechDispatcher final : public TSpeech {
public:
  TSpeechDispatcher() = default;
  ~TSpeechDispatcher() override;
  TSpeechDispatcher(const TSpeechDispatcher&) = delete;
  TSpeechDispatcher& operator=(const TSpeechDispatcher&) = delete;

  void Say(TUtterance utterance) override;
  void Stop() override;
  std::string TakeFailure() override;

private:
  // Service thread only, from here on.
  void Serve();
  bool Connect();
  bool Run(const TCommand& command);
  void GiveUp(std::string reason);
  void Disconnect();

  std::mutex mutex;
  std::condition_variable wake;
  // Guarded by mutex.
  std::deque<TCommand> queue;
  bool started = false;
  bool stopping = false;
  bool silent = false;
  bool finished = false;
  std::string failure;
  // The connection's descriptor, or -1; kept here so that the destructor can reach it while the
  // thread is inside a library call.
  int socket = -1;

  std::thread service;
  SPDConnection* connection = nullptr;
  // The last language the service accepted; a run of texts in one language sets it once.
  std::string language;
};

TSpeechDispatcher::~TSpeechDispatcher() {
  std::unique_lock lock(mutex);
  stopping = true;
  wake.notify_all();
  if (!service.joinable()) return;
  // A service that stopped answering would keep the thread waiting.
  if (!wake.wait_for(lock, kCloseTime, [this] { return finished; }) && socket >= 0)
    shutdown(socket, SHUT_RDWR);
  // The thread needs the mutex to disconnect and to set finished, so joining with it held would
  // deadlock.
  lock.unlock();
  service.join();
}

void TSpeechDispatcher::Say(TUtterance utterance) {
  const std::lock_guard lock(mutex);
  // The newest text is the one lost: with 32 commands waiting, the 33rd is not queued.
  if (silent || queue.size() >= kQueuedCommands) return;
  queue.push_back({false, std::move(utterance)});
  if (!started) {
    started = true;
    service = std::thread([this] { Serve(); });
  }
  wake.notify_all();
}

void TSpeechDispatcher::Stop() {
  const std::lock_guard lock(mutex);
  if (!started || silent) return;
  queue.clear();
  // The cancel command takes the place of all that waited, so it is the next one the thread runs.
  queue.push_back({true, {}});
  wake.notify_all();
}

std::string TSpeechDispatcher::TakeFailure() {
  const std::lock_guard lock(mutex);
  return std::exchange(failure, {});
}

void TSpeechDispatcher::Serve() {
  IgnoreBrokenPipesOnThisThread();
  while (true) {
    TCommand command;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      // Stopping wins over waiting commands: texts still queued at the end are not said.
      if (stopping) break;
      command = std::move(queue.front());
      queue.pop_front();
    }
    if (!connection && !Connect()) break;
    if (!Run(command)) {
      GiveUp("speech-dispatcher stopped answering");
      break;
    }
  }
  // Comes before the lock because Disconnect takes the same mutex, which is not recursive.
  Disconnect();
  const std::lock_guard lock(mutex);
  finished = true;
  wake.notify_all();
}

bool TSpeechDispatcher::Connect() {
  char* error = nullptr;
  connection = spd_open2(kClientName, kConnectionName, nullptr, SPD_MODE_SINGLE, nullptr, kAutospawn, &error);
  if (!connection) {
    GiveUp("speech-dispatcher does not answer (" + OneLine(error) + ")");
    std::free(error);
    return false;
  }
  const std::lock_guard lock(mutex);
  socket = connection->socket;
  return true;
}

bool TSpeechDispatcher::Run(const TCommand& command) {
  if (command.stop) return spd_cancel(connection) == 0;
  const TUtterance& utterance = command.utterance;
  if (utterance.language != language) {
    // The language is remembered only after the service took it.
    if (spd_set_language(connection, utterance.language.c_str()) != 0) return false;
    language = utterance.language;
  }
  // spd_say returns a message number, or a negative value on failure.
  return spd_say(connection, SPD_TEXT, utterance.text.c_str()) >= 0;
}

void TSpeechDispatcher::GiveUp(std::string reason) {
  const std::lock_guard lock(mutex);
  silent = true;
  queue.clear();
  failure = std::move(reason);
}

void TSpeechDispatcher::Disconnect() {
  if (!connection) return;
  {
    const std::lock_guard lock(mutex);
    // Withdrawn before the close, so the destructor cannot shut down a descriptor number that has
    // since been reused.
    socket = -1;
  }
  spd_close(connection);
  connection = nullptr;
}

}  // namespace

std::unique_ptr<TSpeech> OpenSpeechDispatcher() { return std::make_unique<TSpeechDispatcher>(); }

}  // namespace platform
