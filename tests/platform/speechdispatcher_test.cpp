// The speech-dispatcher client against a stand-in for the service: a Unix
// socket that speaks the service's line protocol (SSIP) and records what it
// was asked to say, in which language, and when it was told to stop. And
// with no service at all: the reason is handed out once and nothing waits.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/speech/speech.h"
#include "support/tempdir.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 10s;

// Serves one client at a time. A message is recorded as "language: text"
// (its lines joined with "\n"), a cancel as "cancel".
class TFakeSpeechService {
public:
  explicit TFakeSpeechService(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    listening = socket(AF_UNIX, SOCK_STREAM, 0);
    bound = bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(listening, 1) == 0;
    service = std::thread([this] { Serve(); });
  }
  ~TFakeSpeechService() {
    stopping = true;
    shutdown(listening, SHUT_RDWR);
    if (const int fd = client.load(); fd >= 0) shutdown(fd, SHUT_RDWR);
    service.join();
    close(listening);
  }
  TFakeSpeechService(const TFakeSpeechService&) = delete;
  TFakeSpeechService& operator=(const TFakeSpeechService&) = delete;

  // What was heard once it holds count entries, or when patience ran out.
  std::vector<std::string> Heard(size_t count) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, kPatience, [&] { return heard.size() >= count; });
    return heard;
  }

  bool bound = false;

private:
  void Serve() {
    while (!stopping) {
      const int fd = accept(listening, nullptr, nullptr);
      if (fd < 0) return;
      client = fd;
      Converse(fd);
      client = -1;
      close(fd);
    }
  }

  void Converse(int fd) {
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
      pending.append(buffer, size_t(n));
      for (size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 2);
        std::string entry;
        const std::string reply = Answer(line, entry);
        if (!reply.empty() && send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) return;
        // Recorded once answered: the client has its reply when the test sees it.
        if (!entry.empty()) Record(std::move(entry));
        if (reply.starts_with("231")) return;
      }
    }
  }

  // The reply to a line, and what it records, if anything.
  std::string Answer(const std::string& line, std::string& entry) {
    if (receiving) {
      if (line != ".") {
        // A line of the text; a leading dot is doubled on the wire.
        if (!text.empty()) text += "\n";
        text += line.starts_with("..") ? line.substr(1) : line;
        return "";
      }
      receiving = false;
      entry = language + ": " + text;
      text.clear();
      return "225-" + std::to_string(++messages) + "\r\n225 OK MESSAGE QUEUED\r\n";
    }
    // Commands are case-insensitive.
    std::string command = line;
    std::transform(command.begin(), command.end(), command.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (command == "SPEAK") {
      receiving = true;
      return "230 OK RECEIVING DATA\r\n";
    }
    if (command.starts_with("SET SELF LANGUAGE ")) {
      language = line.substr(std::string("SET SELF LANGUAGE ").size());
      return "201 OK LANGUAGE SET\r\n";
    }
    if (command.starts_with("CANCEL")) {
      entry = "cancel";
      return "210 OK CANCELED\r\n";
    }
    if (command == "QUIT") return "231 HAPPY HACKING\r\n";
    return "200 OK\r\n";
  }

  void Record(std::string entry) {
    const std::lock_guard lock(mutex);
    heard.push_back(std::move(entry));
    changed.notify_all();
  }

  int listening = -1;
  std::atomic<int> client{-1};
  std::atomic<bool> stopping{false};
  std::thread service;
  // Service thread only.
  bool receiving = false;
  std::string language;
  std::string text;
  int messages = 0;

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> heard;
};

// The client finds the service where SPEECHD_ADDRESS points, and never a
// real one started in its place.
void PointAt(const std::string& socketPath) {
  setenv("SPEECHD_ADDRESS", ("unix_socket:" + socketPath).c_str(), 1);
  setenv("SPEECHD_CMD", "/bin/false", 1);
}

// The handed-out reason, waiting for it up to the test's patience.
std::string FailureOf(platform::TSpeech& speech) {
  std::string failure;
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (failure.empty() && std::chrono::steady_clock::now() < end) {
    failure = speech.TakeFailure();
    std::this_thread::sleep_for(10ms);
  }
  return failure;
}

// A service that goes away mid-run ends speech, not the program.
TEST(SpeechDispatcher, TextsArriveInOrderEachInItsLanguageAndStopCancels) {
  const testsupport::TTempDir dir;
  const std::string path = (dir.path / "speechd.sock").string();
  auto service = std::make_unique<TFakeSpeechService>(path);
  ASSERT_TRUE(service->bound);
  PointAt(path);
  const std::unique_ptr<platform::TSpeech> speech = platform::OpenSpeechDispatcher();
  speech->Say({"ミナ", "ja"});
  speech->Say({"星が見える。\n.二行目", "ja"});
  speech->Say({"The stars are out.", "en"});
  EXPECT_EQ(service->Heard(3),
            (std::vector<std::string>{"ja: ミナ", "ja: 星が見える。\n.二行目", "en: The stars are out."}));
  speech->Stop();
  EXPECT_EQ(service->Heard(4).back(), "cancel");
  EXPECT_EQ(speech->TakeFailure(), "");

  service.reset();
  speech->Say({"もう一度。", "ja"});
  EXPECT_EQ(FailureOf(*speech), "speech-dispatcher stopped answering");
}

TEST(SpeechDispatcher, WithoutAServiceTheReasonComesOnceAndNothingWaits) {
  const testsupport::TTempDir dir;
  PointAt((dir.path / "nobody-listens.sock").string());
  const std::unique_ptr<platform::TSpeech> speech = platform::OpenSpeechDispatcher();
  speech->Say({"ミナ", "ja"});
  const std::string failure = FailureOf(*speech);
  EXPECT_NE(failure.find("speech-dispatcher does not answer"), std::string::npos) << failure;
  EXPECT_EQ(failure.find('\n'), std::string::npos);
  speech->Say({"星が見える。", "ja"});
  speech->Stop();
  EXPECT_EQ(speech->TakeFailure(), "");
}

}  // namespace
