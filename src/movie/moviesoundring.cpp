/*
 * Streams 16-bit samples through a looping sound buffer of fixed size. Queue collects samples in a
 * waiting list, from which WriteWaiting moves what fits into the ring, starting playback with the
 * first write. Follow frees and silences the part already played, then refills it; it must run at
 * least once per lap of the play cursor, because whole laps cannot be seen.
 */
#include "movie/moviesoundring.h"

#include <algorithm>

namespace {

constexpr uint32_t kFrameBytes = platform::kMovieAudioChannels * 2;
constexpr double kBytesPerSecond = double(platform::kMovieAudioRate) * kFrameBytes;

}  // namespace

std::unique_ptr<TMovieSoundRing> TMovieSoundRing::Create(platform::TAudioDevice& device) {
  std::unique_ptr<platform::TSoundBuffer> buffer =
      device.CreateBuffer({platform::kMovieAudioRate, platform::kMovieAudioChannels}, kBytes);
  return buffer ? std::make_unique<TMovieSoundRing>(std::move(buffer)) : nullptr;
}

TMovieSoundRing::TMovieSoundRing(std::unique_ptr<platform::TSoundBuffer> sound)
    : buffer(std::move(sound)), size(buffer->Size()) {
  buffer->Clear(0, size);
}

TMovieSoundRing::~TMovieSoundRing() { Stop(); }

void TMovieSoundRing::Follow() {
  const uint32_t cursor = buffer->CurrentPosition() % size;
  // Adding size keeps the unsigned difference right across the wrap: with size 1000, moving from
  // 900 to 100 gives 200.
  const uint32_t played = (cursor + size - lastCursor) % size;
  buffer->Clear(lastCursor, played);
  lastCursor = cursor;
  if (played < queued) {
    queued -= played;
  } else {
    // The cursor ran past the end of the sound: what comes next starts
    // where it is now.
    queued = 0;
    writeOffset = cursor;
  }
  WriteWaiting();
}

void TMovieSoundRing::Queue(const int16_t* samples, size_t count) {
  waiting.insert(waiting.end(), samples, samples + count);
  WriteWaiting();
}

void TMovieSoundRing::WriteWaiting() {
  const uint32_t room = size - queued;
  // Only whole sample frames are written; the remainder waits for the next Follow or Queue.
  const auto bytes =
      static_cast<uint32_t>(std::min<size_t>(waiting.size() * 2, room) / kFrameBytes * kFrameBytes);
  if (bytes == 0) return;
  buffer->Write(writeOffset, waiting.data(), bytes);
  writeOffset = (writeOffset + bytes) % size;
  queued += bytes;
  waiting.erase(waiting.begin(), waiting.begin() + bytes / 2);
  if (!playing) playing = buffer->Play(true);
}

double TMovieSoundRing::Buffered() const { return (queued + waiting.size() * 2) / kBytesPerSecond; }

void TMovieSoundRing::SetVolume(int32_t volume) { buffer->SetVolume(volume); }

void TMovieSoundRing::Stop() {
  buffer->Stop();
  playing = false;
}
