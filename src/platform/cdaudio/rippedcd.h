#pragma once
// CD audio from ripped tracks: the cdaudio command strings interpreted over
// a folder of files track01 … trackNN (.ogg, .flac or .wav, any letter case)
// that stands for the disc. A track is decoded whole by the decoder the
// engine hands in, then played through the mixer; the last one played stays
// in memory until another replaces it. Commands come from the main thread; a
// worker thread decodes and plays.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/audiodevice.h"
#include "platform/cdaudio/cddevice.h"

namespace platform {

class TRippedCd : public TCdDevice {
public:
  // output may be null: then "open" fails. It must outlive this object.
  TRippedCd(TAudioDevice* output, TTrackDecoder decode);
  ~TRippedCd();
  TRippedCd(const TRippedCd&) = delete;
  TRippedCd& operator=(const TRippedCd&) = delete;

  uint32_t SendString(std::string_view command, std::string& returnText) override;
  std::string ErrorText(uint32_t error) const override;
  std::vector<uint32_t> TakeNotifications() override;
  // Tests: waits until the worker has handled every request and track end
  // signalled so far.
  void WaitIdle();

private:
  struct TPlay {
    int32_t first = 0;  // track numbers, inclusive
    int32_t last = 0;
    bool notify = false;
    std::vector<std::filesystem::path> files;  // of tracks first … last
  };

  uint32_t Open(const std::vector<std::string>& words);
  uint32_t Status(const std::vector<std::string>& words, std::string& returnText);
  uint32_t Play(const std::vector<std::string>& words);
  // Ends the current play; a notify play reports code (0: no report).
  void Halt(uint32_t code);
  void Work();
  void StartTrack(int32_t track, uint64_t playSerial);
  // Ends the play that playSerial started, reporting code if it notifies.
  void Finish(uint32_t code, uint64_t playSerial);

  TAudioDevice* output;
  TTrackDecoder decode;
  std::string alias;
  std::vector<std::filesystem::path> tracks;  // track N at N - 1

  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable idle;
  // Under lock: the request the worker takes next, bumped serials, state.
  std::optional<TPlay> pending;
  bool stopPending = false;
  bool trackEnded = false;
  bool busy = false;
  bool quit = false;
  uint64_t serial = 0;
  bool playing = false;  // a play runs (main thread's view)
  bool playNotifies = false;
  std::vector<uint32_t> notifications;

  // Worker thread only.
  TPlay current;
  int32_t currentTrack = 0;
  // The last track's samples, kept for playing it again.
  std::unique_ptr<TSoundBuffer> buffer;
  std::filesystem::path bufferFile;

  std::thread worker;
};

// The first of the given folders (the roots of the mounted file systems)
// whose top holds track01 of a ripped disc.
std::optional<std::filesystem::path> FindRippedCdFolder(std::span<const std::filesystem::path> roots);

}  // namespace platform
