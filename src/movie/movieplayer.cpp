#include "movie/movieplayer.h"

#include <algorithm>
#include <vector>

#include "graphics/voveruv.h"

namespace {

constexpr int32_t kMovieWidth = 1280;
constexpr int32_t kMovieHeight = 720;
constexpr double kFramesPerSecond = 30.0;
// The sound ring holds two seconds; the part ahead of what was written is
// kept silent so a late decoder gives a gap, not an echo.
constexpr uint32_t kSoundBytes = platform::kMovieAudioRate * platform::kMovieAudioChannels * 2 * 2;
constexpr uint32_t kSilenceAhead = kSoundBytes / 8;
constexpr int32_t kVolumeStep = -450;
constexpr int32_t kSilent = platform::kVolumeMin;

}  // namespace

int32_t MovieVolume(bool soundEnable, bool movieSoundEnable, int32_t soundVolume, int32_t movieVolume) {
  if (!soundEnable || !movieSoundEnable) return kSilent;
  return ((5 - soundVolume) * (movieVolume - 5) + 25) / 5 * kVolumeStep;
}

TMoviePlayer::TMoviePlayer(std::unique_ptr<platform::TMovieDecoder> opened, VOveruv* target,
                           platform::TAudioDevice* audio)
    : decoder(std::move(opened)), renderer(target) {
  picture.width = kMovieWidth;
  picture.height = kMovieHeight;
  picture.pixels.assign(size_t(kMovieWidth) * size_t(kMovieHeight), 0);
  if (renderer) slot = renderer->ImageSlots().AllocateDynamicSlot();
  if (audio) {
    sound = audio->CreateBuffer({platform::kMovieAudioRate, platform::kMovieAudioChannels}, kSoundBytes);
    if (sound) sound->Clear(0, kSoundBytes);
  }
}

TMoviePlayer::~TMoviePlayer() {
  Stop();
  if (renderer && slot >= 0) renderer->ImageSlots().FreeDynamicSlot(slot);
}

double TMoviePlayer::Position() const { return frames / kFramesPerSecond; }

bool TMoviePlayer::Run() {
  if (!running) return false;
  if (!decoder->VideoAt(Position(), picture.pixels.data(), kMovieWidth, kMovieHeight)) {
    Stop();
    return false;
  }
  // Opaque pixels: the fourth byte is coverage for the image slots.
  for (uint32_t& pixel : picture.pixels) pixel |= 0xFF000000u;
  if (renderer && slot >= 0) {
    renderer->ImageSlots().CopyBitmap(slot, picture, 0, 0, kMovieWidth, kMovieHeight);
    ++revision;
  }
  QueueSound();
  ++frames;
  return true;
}

void TMoviePlayer::QueueSound() {
  std::vector<int16_t> samples;
  decoder->TakeAudio(samples);
  if (!sound || samples.empty()) return;
  const auto bytes = static_cast<uint32_t>(std::min<size_t>(samples.size() * 2, kSoundBytes - kSilenceAhead));
  sound->Write(writeOffset, samples.data(), bytes);
  writeOffset = (writeOffset + bytes) % kSoundBytes;
  sound->Clear(writeOffset, kSilenceAhead);
  if (!soundStarted) soundStarted = sound->Play(true);
}

void TMoviePlayer::Stop() {
  running = false;
  if (sound) sound->Stop();
}

void TMoviePlayer::SetVolume(int32_t volume) {
  if (sound) sound->SetVolume(volume);
}

void TMoviePlayer::Draw() {
  if (renderer && slot >= 0 && running) renderer->AddImage(0, 0, slot, 1.0f, 0, revision);
}
