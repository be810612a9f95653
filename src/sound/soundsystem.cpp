/*
 * Owns the stream channels and sound banks on one audio device and passes each request on to the
 * one it names. Open has to come first: it picks the buffer sizes and creates the arrays, and a
 * stream channel then needs OpenStream before it can play. Requests look their target up through
 * Channel or Bank, which give null for a bad index or a failed device. The failed flag is shared
 * by all of them and is not reset, not even by Close.
 */
#include "sound/soundsystem.h"

#include <chrono>

#include "sound/soundvolume.h"

TSoundSystem::TSoundSystem(platform::TAudioDevice* audioDevice, TSoundServices soundServices)
    : device(audioDevice), services(std::move(soundServices)) {
  // A failing device call anywhere makes the whole system silent, once.
  auto report = services.report;
  // exchange returns the old value, so only the first failure reaches the original report, even if
  // two threads fail together. The wrapper captures this and must not be called after the system
  // is gone.
  services.report = [this, report](const char* what) {
    if (failed.exchange(true)) return;
    if (report) report(what);
  };
}

TSoundSystem::~TSoundSystem() { Close(); }

void TSoundSystem::Fail(const char* what) { services.report(what); }

bool TSoundSystem::Open(int32_t streamCount, int32_t bankCount, int32_t bufferMultiplier) {
  if (!HasDevice()) return false;
  const int64_t micros = services.measureWrites ? services.measureWrites() : MeasureWrites();
  // Measuring can itself fail the device, and its result would then be meaningless.
  if (!HasDevice()) return false;
  streamBytes = StreamBufferBytes(micros, bufferMultiplier);
  readBytes = ReadBlockBytes(bufferMultiplier);
  streams.clear();
  for (int32_t i = 0; i < streamCount; ++i)
    streams.push_back(std::make_unique<TStreamChannel>(*device, services));
  // A negative count gives no banks, just as the loop above creates no streams for one.
  banks = std::vector<TSoundBank>(static_cast<size_t>(std::max(bankCount, 0)));
  bankVolumes.assign(banks.size(), 1.0f);
  return true;
}

int64_t TSoundSystem::MeasureWrites() {
  auto test = device->CreateBuffer({kCalibrationRate, 2}, kCalibrationBytes);
  if (!test) {
    Fail("cannot create a sound buffer");
    // Open notices the failure through HasDevice, not through this 0.
    return 0;
  }
  const std::vector<uint8_t> bytes(kCalibrationBytes, 0);
  int64_t total = 0;
  for (int i = 0; i < kCalibrationWrites; ++i) {
    // Only the writes are timed; creating the buffer and the zero bytes stays outside.
    const auto before = std::chrono::steady_clock::now();
    if (!test->Write(0, bytes.data(), kCalibrationBytes)) Fail("a sound buffer call failed");
    total += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before)
                 .count();
  }
  return total;
}

// Works without checking the device, so channels are released after a failure too. A second call,
// such as the destructor's, finds empty arrays.
void TSoundSystem::Close() {
  for (auto& stream : streams) stream->Close();
  streams.clear();
  for (TSoundBank& bank : banks) bank.Stop();
  banks.clear();
  bankVolumes.clear();
}

TStreamChannel* TSoundSystem::Channel(int32_t channel) {
  if (!HasDevice() || channel < 0 || channel >= static_cast<int32_t>(streams.size())) return nullptr;
  return streams[static_cast<size_t>(channel)].get();
}

// The pointer holds only until the next Open or Close, which replace the array.
TSoundBank* TSoundSystem::Bank(int32_t bank) {
  if (!HasDevice() || bank < 0 || bank >= static_cast<int32_t>(banks.size())) return nullptr;
  return &banks[static_cast<size_t>(bank)];
}

bool TSoundSystem::OpenStream(int32_t channel, int32_t rate, int32_t channels) {
  TStreamChannel* stream = Channel(channel);
  // An open channel is refused without marking the device as failed.
  if (!stream || stream->IsOpen()) return false;
  const TStreamLayout layout =
      MakeStreamLayout(channels, streamBytes, kStreamSegments, readBytes, kStreamReadBlocks);
  // A refused stream buffer, by contrast, silences the whole system through Fail.
  if (stream->Open(rate, channels, layout, kLevelsPerSecond)) return true;
  Fail("cannot create a stream buffer");
  return false;
}

bool TSoundSystem::Play(int32_t channel, const qelib::TString& path, int64_t offset, float volume, float pan,
                        float fadeIn, int64_t start, int64_t loopStart, int64_t end) {
  TStreamChannel* stream = Channel(channel);
  return stream && stream->Play(path, offset, volume, pan, fadeIn, start, loopStart, end);
}

void TSoundSystem::Stop(int32_t channel) {
  if (TStreamChannel* stream = Channel(channel)) stream->Stop();
}

void TSoundSystem::StopFade(int32_t channel, float seconds) {
  if (TStreamChannel* stream = Channel(channel)) stream->StopFade(seconds);
}

void TSoundSystem::SetEnabled(int32_t channel, bool on) {
  if (TStreamChannel* stream = Channel(channel)) stream->SetEnabled(on);
}

void TSoundSystem::SetChannelVolume(int32_t channel, float volume) {
  if (TStreamChannel* stream = Channel(channel)) stream->SetChannelVolume(volume);
}

bool TSoundSystem::IsPlaying(int32_t channel) {
  TStreamChannel* stream = Channel(channel);
  return stream && stream->IsPlaying();
}

double TSoundSystem::Position(int32_t channel) {
  TStreamChannel* stream = Channel(channel);
  return stream ? stream->Position() : 0.0;
}

float TSoundSystem::Level(int32_t channel, int32_t audioChannel) {
  TStreamChannel* stream = Channel(channel);
  return stream ? stream->Level(audioChannel) : 0.0f;
}

void TSoundSystem::Tick(float seconds) {
  if (!HasDevice()) return;
  for (auto& stream : streams) stream->Tick(seconds);
}

void TSoundSystem::StopAll() {
  if (!HasDevice()) return;
  // Banks are not touched; their sounds play on.
  for (auto& stream : streams) stream->Stop();
}

void TSoundSystem::WaitIdle() {
  for (auto& stream : streams) stream->WaitIdle();
}

bool TSoundSystem::LoadBank(int32_t bank, const std::vector<uint8_t>& file) {
  TSoundBank* target = Bank(bank);
  // A buffer refused here only fails the load; it does not call Fail as PlayBank does.
  return target && target->Load(*device, file);
}

bool TSoundSystem::PlayBank(int32_t bank, int32_t track, float volume) {
  TSoundBank* target = Bank(bank);
  if (!target) return false;
  bool deviceFailed = false;
  // The two volumes are multiplied before the conversion squares them: 0.5 and 0.5 give 0.25,
  // which becomes -2408.
  const bool played =
      target->Play(track, BufferVolume(volume * bankVolumes[static_cast<size_t>(bank)]), deviceFailed);
  if (deviceFailed) {
    // Has to come before Fail, after which Bank returns null and StopBank could no longer reach
    // the voices.
    target->Stop();
    Fail("a sound buffer call failed");
    return false;
  }
  return played;
}

void TSoundSystem::StopBank(int32_t bank) {
  if (TSoundBank* target = Bank(bank)) target->Stop();
}

void TSoundSystem::SetBankVolume(int32_t bank, float volume) {
  // Takes effect at the next PlayBank; voices already playing keep their volume.
  if (Bank(bank)) bankVolumes[static_cast<size_t>(bank)] = volume;
}

int32_t TSoundSystem::BankVoicesPlaying(int32_t bank) {
  TSoundBank* target = Bank(bank);
  return target ? target->Playing() : 0;
}
