#pragma once
// A streaming channel: plays one sound file at a time through a ring of
// segments in a device buffer. A reader thread fills read-ahead blocks from
// the file (decoding delta and Vorbis data); a playback thread refills each
// segment once the device has played it. One lock guards the channel's
// state; the calling thread and both workers take it for every change.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audiodevice.h"
#include "qelib/tstring.h"
#include "sound/channelsignals.h"
#include "sound/pxfile.h"
#include "sound/soundservices.h"
#include "sound/soundvolume.h"
#include "sound/vorbisdecoder.h"

// Ask Play for the file's own value of a start, loop start or end.
constexpr int64_t kFromFile = -2;

class TStreamChannel {
public:
  TStreamChannel(platform::TAudioDevice& device, TSoundServices& services);
  ~TStreamChannel();
  TStreamChannel(const TStreamChannel&) = delete;
  TStreamChannel& operator=(const TStreamChannel&) = delete;

  // Creates the ring and starts the workers; false leaves the channel
  // unusable (every call then does nothing).
  bool Open(int32_t rate, int32_t channels, const TStreamLayout& layout, int32_t levelsPerSecond);
  // Stops and ends the workers.
  void Close();
  bool IsOpen() const { return buffer != nullptr; }

  bool Play(const qelib::TString& path, int64_t offset, float volume, float pan, float fadeIn, int64_t start,
            int64_t loopStart, int64_t end);
  void Stop();
  void StopFade(float seconds);
  void SetEnabled(bool on);
  void SetChannelVolume(float volume);
  // True from a successful Play until the sound ends or is stopped.
  bool IsPlaying();
  // Seconds played since the sound started.
  double Position();
  // The loudness (0 … 1) of the part of the sound playing now, for lip-sync.
  float Level(int32_t audioChannel);
  void Tick(float seconds);
  // Tests: waits until the workers have handled everything signalled.
  void WaitIdle() { signals->WaitIdle(); }

private:
  enum TSegmentState : uint8_t { kSegmentEmpty = 0, kSegmentFilled = 2, kSegmentPlayed = 3 };
  enum TBlockState : uint8_t { kBlockFree = 0, kBlockReading = 1, kBlockReady = 2 };

  struct TSegment {
    TSegmentState state = kSegmentEmpty;
    bool end = false;
    std::vector<float> levels;  // buckets × channels
  };
  struct TReadBlock {
    TBlockState state = kBlockFree;
    bool end = false;
    uint64_t sequence = 0;  // issue order, so the reader decodes in order
    int64_t first = 0;
    int64_t count = 0;
    std::vector<int16_t> frames;
  };
  struct TRequest {
    qelib::TString path;
    int64_t offset = 0;
    float volume = 1.0f;
    float pan = 0.0f;
  };

  using TLock = std::unique_lock<std::mutex>;

  // streamchannel.cpp: control from the calling thread.
  bool StartSource(const TPxFile& file, std::unique_ptr<TSoundSource> source, int64_t start,
                   int64_t loopStart, int64_t end);
  void StopLocked(TLock& guard);
  void StartPlayback();
  float FadeFactor() const;
  void ApplyVolume();
  bool Check(bool ok);

  // streamfill.cpp: reads, fills and the workers.
  void IssueReads();
  bool Needed(const TReadBlock& block) const;
  void ReadBlock(TReadBlock& block);
  void Fill();
  enum class TCopy { Missing, Full, End };
  // Copies frames from the play position on through the ready blocks,
  // following the loop; with out null it only checks that they are there.
  TCopy CopyFrames(int16_t* out, int64_t frames);
  const TReadBlock* BlockHolding(int64_t sample) const;
  void MeasureLevels(TSegment& segment, const std::vector<int16_t>& frames);
  void PlaybackThread();
  void ReaderThread();
  void OnSegmentsPlayed(uint64_t played, TLock& guard);

  platform::TAudioDevice& device;
  TSoundServices& services;
  std::mutex lock;
  std::shared_ptr<TChannelSignals> signals;
  std::unique_ptr<platform::TSoundBuffer> buffer;
  std::thread playbackThread;
  std::thread readerThread;
  std::atomic<bool> dead{false};

  int32_t rate = 0;
  int32_t channels = 0;
  TStreamLayout layout;
  int64_t segmentFrames = 0;
  int64_t bucketFrames = 0;
  std::vector<TSegment> segments;
  std::vector<TReadBlock> blocks;
  uint64_t nextSequence = 0;

  std::unique_ptr<TSoundSource> source;
  TPxTrack track;
  TVorbisDecoder vorbis;
  std::vector<int32_t> predictors;
  std::vector<uint8_t> readBytes;  // the reader thread's scratch
  std::vector<int16_t> staging;    // one segment being filled
  bool looping = false;
  int64_t samplesPerBlock = 0;
  int64_t playPosition = 0;
  int64_t readPosition = 0;
  int64_t loopStart = 0;
  int64_t end = 0;
  int64_t loopCount = 0;
  bool active = false;  // a sound was started and has not stopped
  bool stopping = false;
  bool playing = false;
  bool endFilled = false;

  float volume = 1.0f;
  float fadeInDuration = 0.0f;
  float fadeInElapsed = 0.0f;
  float fadeOutDuration = 0.0f;
  float fadeOutElapsed = 0.0f;
  float channelVolume = 1.0f;
  float pan = 0.0f;
  TRequest request;
  bool disabled = false;

  uint64_t playedSamples = 0;
  uint32_t segmentStartTime = 0;
  int32_t playingSegment = 0;
  int32_t nextSegmentToFill = 0;
};
