#include "movie/movieplayer.h"

#include <algorithm>

#include "graphics/voveruv.h"

namespace {

constexpr int32_t kMovieWidth = 1280;
constexpr int32_t kMovieHeight = 720;
constexpr double kFrameSeconds = 1.0 / 30.0;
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
  if (decoder->HasVideo()) {
    picture.width = kMovieWidth;
    picture.height = kMovieHeight;
    picture.pixels.assign(size_t(kMovieWidth) * size_t(kMovieHeight), 0);
    if (renderer) slot = renderer->ImageSlots().AllocateDynamicSlot();
  }
  if (audio && decoder->HasAudio()) sound = TMovieSoundRing::Create(*audio);
}

// The slot is emptied, as every graphic's is, before it goes back: the last
// frame's pixels are freed and no draw item keeps showing them.
TMoviePlayer::~TMoviePlayer() {
  Stop();
  if (renderer && slot >= 0) {
    renderer->ReleaseSlot(slot);
    renderer->ImageSlots().FreeDynamicSlot(slot);
  }
}

bool TMoviePlayer::Run() {
  if (!running) return false;
  AdvanceClock();
  if (decoder->HasVideo() ? !ShowPicture() : SoundFinished()) {
    Stop();
    return false;
  }
  QueueSound();
  return true;
}

double TMoviePlayer::SoundTime() const { return double(soundFrames) / platform::kMovieAudioRate; }

// The first run shows the start. Later, the time of the sound at the play
// cursor while there is sound to hear; otherwise one frame more.
void TMoviePlayer::AdvanceClock() {
  if (sound) sound->Follow();
  if (!started) {
    started = true;
    return;
  }
  if (sound && !sound->Dry())
    clock = std::max(clock, SoundTime() - sound->Buffered());
  else
    clock += kFrameSeconds;
}

bool TMoviePlayer::ShowPicture() {
  if (!decoder->VideoAt(clock, picture.pixels.data(), kMovieWidth, kMovieHeight)) return false;
  // Opaque pixels: the fourth byte is coverage for the image slots.
  for (uint32_t& pixel : picture.pixels) pixel |= 0xFF000000u;
  if (renderer && slot >= 0) {
    renderer->ImageSlots().CopyBitmap(slot, picture, 0, 0, kMovieWidth, kMovieHeight);
    ++revision;
  }
  return true;
}

// Sound that arrives after its time (the decoder fell behind and the ring
// ran dry) is dropped up to the clock, so picture and sound stay together.
void TMoviePlayer::QueueSound() {
  if (soundOver) return;
  samples.clear();
  soundOver = !decoder->TakeAudio(clock + kSoundLead, samples);
  const int64_t frames = static_cast<int64_t>(samples.size()) / platform::kMovieAudioChannels;
  int64_t late = 0;
  if (!sound || sound->Dry()) {
    const auto due = static_cast<int64_t>(clock * platform::kMovieAudioRate);
    late = std::clamp<int64_t>(due - soundFrames, 0, frames);
  }
  soundFrames += frames;
  if (sound && frames > late) {
    sound->Queue(samples.data() + late * platform::kMovieAudioChannels,
                 size_t(frames - late) * platform::kMovieAudioChannels);
  }
}

bool TMoviePlayer::SoundFinished() const {
  return soundOver && (sound ? sound->Dry() : clock >= SoundTime());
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
