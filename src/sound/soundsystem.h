#pragma once
// The sound system: the audio device with its streaming channels (music,
// environment sounds, voices) and static banks (short effects). Channel and
// bank indices are checked; without a device, or after a device call has
// failed once, every operation does nothing and returns false. Main thread
// only, except where noted.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audiodevice.h"
#include "qelib/tstring.h"
#include "sound/soundbank.h"
#include "sound/soundservices.h"
#include "sound/streamchannel.h"

class TSoundSystem {
public:
  static constexpr int32_t kStreamSegments = 4;
  static constexpr int32_t kStreamReadBlocks = 8;
  static constexpr int32_t kLevelsPerSecond = 30;

  // device may be null: no sound at all. Otherwise it must outlive the
  // system (or its Close).
  explicit TSoundSystem(platform::TAudioDevice* device, TSoundServices services = DefaultSoundServices());
  ~TSoundSystem();
  TSoundSystem(const TSoundSystem&) = delete;
  TSoundSystem& operator=(const TSoundSystem&) = delete;

  // Creates the channel and bank arrays and measures how fast the device
  // takes writes, which sets the stream buffer size. bufferMultiplier is 1,
  // 2 or 4 (the SoundBuffer setting 0, 1 or 2).
  bool Open(int32_t streamCount, int32_t bankCount, int32_t bufferMultiplier);
  // Releases every channel and bank.
  void Close();
  bool HasDevice() const { return device != nullptr && !failed; }
  // The device, for players with buffers of their own (movies); null when
  // there is none.
  platform::TAudioDevice* Device() const { return HasDevice() ? device : nullptr; }
  // The ring size the calibration chose (bytes per segment).
  uint32_t StreamBufferSize() const { return streamBytes; }

  bool OpenStream(int32_t channel, int32_t rate, int32_t channels);
  // Plays a sound file at offset in the file at path; kFromFile for start,
  // loopStart and end keeps the file's values. False when the file does not
  // parse or does not fit the channel; the channel is then left as it was.
  bool Play(int32_t channel, const qelib::TString& path, int64_t offset, float volume, float pan,
            float fadeIn, int64_t start = kFromFile, int64_t loopStart = kFromFile, int64_t end = kFromFile);
  void Stop(int32_t channel);
  // Fades out over seconds and stops; 0 seconds leaves the sound playing.
  void StopFade(int32_t channel, float seconds);
  void SetEnabled(int32_t channel, bool on);
  void SetChannelVolume(int32_t channel, float volume);
  bool IsPlaying(int32_t channel);
  double Position(int32_t channel);
  float Level(int32_t channel, int32_t audioChannel);
  // Advances every fade by seconds (the 50 ms timer).
  void Tick(float seconds);
  // Stops every stream channel and waits for them.
  void StopAll();

  bool LoadBank(int32_t bank, const std::vector<uint8_t>& file);
  bool PlayBank(int32_t bank, int32_t track, float volume);
  void StopBank(int32_t bank);
  void SetBankVolume(int32_t bank, float volume);
  int32_t BankVoicesPlaying(int32_t bank);
  int32_t BankCount() const { return static_cast<int32_t>(banks.size()); }

  // Tests: waits until every channel's workers have handled what was
  // signalled to them.
  void WaitIdle();

private:
  TStreamChannel* Channel(int32_t channel);
  TSoundBank* Bank(int32_t bank);
  int64_t MeasureWrites();
  void Fail(const char* what);

  platform::TAudioDevice* device;
  TSoundServices services;
  std::atomic<bool> failed{false};
  uint32_t streamBytes = 0;
  uint32_t readBytes = 0;
  std::vector<std::unique_ptr<TStreamChannel>> streams;
  std::vector<TSoundBank> banks;
  std::vector<float> bankVolumes;
};
