/*
 * Controls one streamed sound at a time: sets up the device buffer and the workers, starts and
 * stops sounds, and works out fades and loudness. Play opens and parses the file, stops the
 * previous sound, lets StartSource reset the state and issues the first reads. The device stays
 * silent until the reader has filled enough of the ring and calls StartPlayback. From then on Tick
 * has to be called regularly, since it alone moves the fades on and ends a sound that has faded
 * out.
 */
#include "sound/streamchannel.h"

#include <algorithm>

#include "sound/deltacodec.h"

namespace {

constexpr int64_t kSamplesPerDeltaGroup = static_cast<int64_t>(kDeltaBlockSamples);
constexpr int64_t kBytesPerDeltaBlock = static_cast<int64_t>(kDeltaBlockBytes);

}  // namespace

TStreamChannel::TStreamChannel(platform::TAudioDevice& audioDevice, TSoundServices& soundServices)
    : device(audioDevice), services(soundServices), signals(std::make_shared<TChannelSignals>()) {}

TStreamChannel::~TStreamChannel() { Close(); }

bool TStreamChannel::Open(int32_t sampleRate, int32_t channelCount, const TStreamLayout& streamLayout,
                          int32_t levelsPerSecond) {
  rate = sampleRate;
  channels = channelCount;
  layout = streamLayout;
  segmentFrames = layout.segmentBytes / (2 * channels);
  // At 44100 Hz and 30 levels per second a bucket covers 1470 frames; the two max calls keep this
  // and later divisions away from zero.
  bucketFrames = std::max<int64_t>(1, rate / std::max(1, levelsPerSecond));
  buffer =
      device.CreateBuffer({rate, channels}, layout.segmentBytes * static_cast<uint32_t>(layout.segmentCount));
  if (!buffer) return false;
  std::vector<uint32_t> positions;
  for (int32_t i = 0; i < layout.segmentCount; ++i) {
    // Marks the last frame of each segment: with 4096-byte stereo segments that is 4092, 8188 and
    // so on, so notification i means that segment i is practically played.
    positions.push_back(layout.segmentBytes * static_cast<uint32_t>(i + 1) -
                        static_cast<uint32_t>(2 * channels));
  }
  // The callback holds its own reference to the signals, so it does not depend on the channel's
  // lifetime.
  std::shared_ptr<TChannelSignals> events = signals;
  if (!buffer->SetNotifications(positions, [events](size_t i) {
        events->Signal(TChannelSignals::TWorker::Playback, static_cast<int>(i));
      })) {
    buffer.reset();
    return false;
  }
  // Rounds up: 10000 frames in buckets of 1470 give 7 buckets, the last with only 1180 frames.
  const int64_t buckets = (segmentFrames + bucketFrames - 1) / bucketFrames;
  segments.assign(static_cast<size_t>(layout.segmentCount), {});
  for (TSegment& segment : segments) segment.levels.assign(static_cast<size_t>(buckets * channels), 0.0f);
  blocks.assign(static_cast<size_t>(layout.readBlockCount), {});
  predictors.assign(static_cast<size_t>(channels), 0);
  playbackThread = std::thread(&TStreamChannel::PlaybackThread, this);
  readerThread = std::thread(&TStreamChannel::ReaderThread, this);
  return true;
}

void TStreamChannel::Close() {
  if (!buffer) return;
  // The order matters: stop the sound, wake and join the workers, and only then free the buffer
  // they use. The lock is not held while joining, because a worker may need it to finish.
  Stop();
  signals->Quit();
  if (playbackThread.joinable()) playbackThread.join();
  if (readerThread.joinable()) readerThread.join();
  buffer.reset();
}

bool TStreamChannel::Check(bool ok) {
  if (ok) return true;
  // Whatever the buffer still does, nobody should hear it any more.
  buffer->Stop();
  // The exchange lets only the first failure through to report; once dead is set, Play refuses new
  // sounds.
  if (!dead.exchange(true) && services.report) services.report("a sound buffer call failed");
  return false;
}

bool TStreamChannel::Play(const qelib::TString& path, int64_t offset, float playVolume, float playPan,
                          float fadeIn, int64_t start, int64_t newLoopStart, int64_t newEnd) {
  if (!buffer || dead) return false;
  // Opening and parsing come before the lock, so file access does not hold up the workers. A file
  // that fails here leaves the current sound playing.
  std::unique_ptr<TSoundSource> file = services.open ? services.open(path) : nullptr;
  if (!file) return false;
  const std::optional<TPxFile> parsed = ParsePx(*file, offset);
  if (!parsed || parsed->tracks.back().channels != channels) return false;

  TLock guard(lock);
  StopLocked(guard);
  if (dead) return false;
  request = {path, offset, playVolume, playPan};
  // While disabled, the request is only remembered and counts as a success; SetEnabled(true) plays
  // it later.
  if (disabled) return true;
  volume = playVolume;
  fadeInDuration = fadeIn;
  fadeInElapsed = 0.0f;
  fadeOutDuration = 0.0f;
  fadeOutElapsed = 0.0f;
  pan = playPan;
  if (!Check(buffer->SetPan(BufferPan(pan)))) return false;
  if (!StartSource(*parsed, std::move(file), start, newLoopStart, newEnd)) {
    request = {};
    return false;
  }
  IssueReads();
  return true;
}

bool TStreamChannel::StartSource(const TPxFile& file, std::unique_ptr<TSoundSource> opened, int64_t start,
                                 int64_t newLoopStart, int64_t newEnd) {
  track = file.tracks.back();
  looping = file.looping;
  const int64_t length = track.length;
  end = newEnd == kFromFile ? length : std::clamp<int64_t>(newEnd, 0, length);
  loopStart = newLoopStart == kFromFile ? file.loopStart : newLoopStart;
  // A loop needs something to loop over; a loop point at or past the end
  // loops the whole sound.
  if (end == 0) looping = false;
  if (looping && (loopStart < 0 || loopStart >= end)) loopStart = 0;
  start = start == kFromFile ? 0 : std::max<int64_t>(start, 0);
  if (start >= end) start = looping ? loopStart : end;
  playPosition = readPosition = start;
  if (track.codec == TPxCodec::Pcm) {
    samplesPerBlock = layout.readBlockBytes / 2 / channels;
  } else {
    // Dividing by the delta block size first drops a partial delta block at the end of the read.
    // Vorbis takes the same figure, although its samples come from the decoder.
    samplesPerBlock = layout.readBlockBytes / kBytesPerDeltaBlock * kSamplesPerDeltaGroup / channels;
  }
  Check(buffer->Clear(0, buffer->Size()));
  for (TSegment& segment : segments) {
    segment.state = kSegmentEmpty;
    segment.end = false;
    std::fill(segment.levels.begin(), segment.levels.end(), 0.0f);
  }
  for (TReadBlock& block : blocks) {
    block.state = kBlockFree;
    block.end = false;
  }
  std::fill(predictors.begin(), predictors.end(), 0);
  nextSegmentToFill = 0;
  playingSegment = 0;
  playedSamples = 0;
  loopCount = 0;
  endFilled = false;
  if (track.codec == TPxCodec::Vorbis) {
    // A Vorbis stream is loaded whole and decoded from memory, so the opened file is released on
    // return and source stays empty.
    std::vector<uint8_t> stream(track.dataSize);
    if (!opened->ReadExact(track.dataPosition, stream.data(), stream.size())) return false;
    if (!vorbis.Open(std::move(stream)) || vorbis.Channels() != channels) {
      vorbis.Close();
      return false;
    }
  } else {
    source = std::move(opened);
  }
  active = true;
  return true;
}

void TStreamChannel::Stop() {
  if (!buffer) return;
  TLock guard(lock);
  StopLocked(guard);
}

void TStreamChannel::StopLocked(TLock& guard) {
  // Makes the reader skip filling and issuing, so the wait below ends once the blocks already
  // issued are read. The guard has to own the lock on entry and owns it again on return, but lets
  // go in between, so state read before the call may have changed.
  stopping = true;
  // The reader fills blocks without the lock; wait until it has let go.
  while (std::any_of(blocks.begin(), blocks.end(),
                     [](const TReadBlock& b) { return b.state == kBlockReading; })) {
    guard.unlock();
    std::this_thread::yield();
    guard.lock();
  }
  source.reset();
  vorbis.Close();
  for (TReadBlock& block : blocks) block.state = kBlockFree;
  signals->Reset(TChannelSignals::TWorker::Reader);
  Check(buffer->SetVolume(platform::kVolumeMin));
  Check(buffer->Stop());
  Check(buffer->SetCurrentPosition(0));
  // Reset only after the buffer has stopped, or a late notification from the old sound could count
  // as a played segment of the next one.
  signals->Reset(TChannelSignals::TWorker::Playback);
  playing = false;
  active = false;
  stopping = false;
  request.path.clear();
}

void TStreamChannel::StartPlayback() {
  for (TSegment& segment : segments) {
    if (segment.state == kSegmentPlayed) segment.state = kSegmentEmpty;
  }
  segmentStartTime = services.clock ? services.clock() : 0;
  playingSegment = 0;
  Check(buffer->SetCurrentPosition(0));
  Check(buffer->Play(true));
  // StopLocked left the buffer at its minimum volume, so it has to be raised again here.
  ApplyVolume();
  Check(buffer->SetPan(BufferPan(pan)));
  playing = true;
}

void TStreamChannel::StopFade(float seconds) {
  if (!buffer) return;
  TLock guard(lock);
  // Stopping also drops the remembered request, so enabling the channel later does not bring this
  // sound back.
  if (disabled) {
    StopLocked(guard);
    return;
  }
  if (fadeOutDuration == 0.0f) {
    fadeOutDuration = seconds;
    fadeOutElapsed = 0.0f;
  }
}

void TStreamChannel::SetEnabled(bool on) {
  if (!buffer) return;
  TLock guard(lock);
  if (on) {
    if (!disabled) return;
    disabled = false;
    // Copied because Play stops the channel first, which clears the path in request. The lock is
    // given up below because Play takes it itself.
    const TRequest remembered = request;
    if (remembered.path.empty()) return;
    guard.unlock();
    Play(remembered.path, remembered.offset, remembered.volume, remembered.pan, 0.0f, kFromFile, kFromFile,
         kFromFile);
    return;
  }
  const bool fadingOut = fadeOutDuration != 0.0f;
  const TRequest remembered = request;
  StopLocked(guard);
  // StopLocked has cleared the path, so the request is put back for the next enable, unless the
  // sound was already on its way out.
  if (!fadingOut) request = remembered;
  disabled = true;
}

void TStreamChannel::SetChannelVolume(float newVolume) {
  if (!buffer) return;
  TLock guard(lock);
  channelVolume = newVolume;
  if (playing) ApplyVolume();
}

bool TStreamChannel::IsPlaying() {
  if (!buffer) return false;
  TLock guard(lock);
  return active;
}

double TStreamChannel::Position() {
  if (!buffer) return 0.0;
  TLock guard(lock);
  // Grows in steps of a whole segment, since playedSamples is raised only when a segment has been
  // played.
  return static_cast<double>(playedSamples) / rate;
}

void TStreamChannel::Tick(float seconds) {
  if (!buffer) return;
  TLock guard(lock);
  // Fades stand still until playback starts, so waiting for the first reads does not use up a
  // fade-in.
  if (!playing) return;
  if (fadeInDuration != 0.0f) {
    fadeInElapsed += seconds;
    if (fadeInElapsed >= fadeInDuration) fadeInDuration = fadeInElapsed = 0.0f;
  }
  if (fadeOutDuration != 0.0f) {
    fadeOutElapsed += seconds;
    if (fadeOutElapsed >= fadeOutDuration) {
      StopLocked(guard);
      return;
    }
  }
  ApplyVolume();
}

// Half-way through a fade-in and a quarter into a fade-out gives 0.5 * 0.75 = 0.375. A duration of
// zero means that there is no such fade.
float TStreamChannel::FadeFactor() const {
  const float in = fadeInDuration != 0.0f ? fadeInElapsed / fadeInDuration : 1.0f;
  const float out = fadeOutDuration != 0.0f ? 1.0f - fadeOutElapsed / fadeOutDuration : 1.0f;
  return in * out;
}

void TStreamChannel::ApplyVolume() {
  Check(buffer->SetVolume(BufferVolume(FadeFactor() * channelVolume * volume)));
}

float TStreamChannel::Level(int32_t audioChannel) {
  if (!buffer) return 0.0f;
  TLock guard(lock);
  if (!playing) return 0.0f;
  const TSegment& segment = segments[static_cast<size_t>(playingSegment)];
  const int64_t buckets = static_cast<int64_t>(segment.levels.size()) / channels;
  const uint32_t now = services.clock ? services.clock() : segmentStartTime;
  // 1470 frames at 44100 Hz make 33 ms, so 100 ms into the segment selects bucket 3. The unsigned
  // difference stays right when the clock wraps, and the min holds the last bucket while the next
  // notification is late.
  const int64_t bucketMs = std::max<int64_t>(1, 1000 * bucketFrames / rate);
  const int64_t bucket = std::min<int64_t>(buckets - 1, (now - segmentStartTime) / bucketMs);
  const float* values = segment.levels.data() + bucket * channels;
  float level = 0.0f;
  if (audioChannel >= 0 && audioChannel < channels) {
    level = values[audioChannel];
  } else {
    for (int32_t c = 0; c < channels; ++c) level += values[c] / static_cast<float>(channels);
  }
  const float fade = FadeFactor();
  return level * fade * fade;
}
