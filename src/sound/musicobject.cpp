/*
 * Keeps the name, volume, pan and channel of one sound and passes playing and stopping to the CD
 * player for music in CD mode, otherwise to the sound system. Play and stop calls are ignored
 * until the object has a context and a channel. The name also marks that the sound should be
 * playing: Play sets it, both stops clear it, SaveTo writes it and LoadFrom restarts the sound
 * from it.
 */
#include "sound/musicobject.h"

#include <cstring>

#include "qelib/littleendian.h"
#include "sound/cdaudio.h"
#include "sound/soundsystem.h"

namespace {

constexpr int32_t kFixedRecordBytes = 4 + 1 + 4 + 4 + 4;  // kind, name's zero, volume, pan, channel
constexpr double kMillisecondsPerSecond = 1000.0;

void PutI32(uint8_t*& out, int32_t value) {
  qelib::WriteI32(out, value);
  out += 4;
}

void PutF32(uint8_t*& out, float value) {
  // Copying the bits saves the float exactly, without reading it through a pointer of another
  // type.
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  qelib::WriteU32(out, bits);
  out += 4;
}

float GetF32(const uint8_t* in) {
  const uint32_t bits = qelib::ReadU32(in);
  float value = 0;
  std::memcpy(&value, &bits, 4);
  return value;
}

}  // namespace

void TMusicObject::Attach(TMusicContext* musicContext, TKind objectKind, int32_t streamChannel) {
  context = musicContext;
  kind = objectKind;
  channel = streamChannel;
}

bool TMusicObject::Enabled() const {
  return kind == kMusic ? context->settings.MusicOn() : context->settings.EnvironmentOn();
}

bool TMusicObject::OnDisc() const { return kind == kMusic && context->cd != nullptr; }

void TMusicObject::Play(const qelib::TString& newName, float newVolume, float newPan, float fadeIn) {
  if (channel == -1 || !context) return;
  // Scripts may repeat a command without restarting the sound. After a stop the name is empty, so
  // the same sound starts again.
  if (newName == name && newVolume == volume) return;
  // The fields are set before Start because it reads them. They also stay when the sound is not
  // found in its pack, so it is still saved.
  name = newName;
  volume = newVolume;
  pan = newPan;
  Start(fadeIn);
  startTime = context->clock ? context->clock() : 0;
}

void TMusicObject::Start(float fadeIn) {
  if (OnDisc()) {
    context->cd->PlayMusic(name, Enabled());
    return;
  }
  if (!context->sound) return;
  // A sound that is switched off is still started, on a disabled channel, so that ApplyEnabled can
  // switch it on later without a new Start.
  if (!Enabled()) context->sound->SetEnabled(channel, false);
  const qelib::TString pack = kind == kMusic ? kMusicPack : kEnvironmentPack;
  const std::optional<TSoundLocation> where = context->locate ? context->locate(pack, name) : std::nullopt;
  if (!where) return;
  const float fade = context->settings.NoFadein ? 0.0f : fadeIn;
  context->sound->Play(channel, where->path, where->offset, volume, pan, fade);
}

void TMusicObject::StopFade(float seconds) {
  if (channel == -1 || !context) return;
  if (OnDisc()) {
    context->cd->StopMusic();
  } else if (context->sound) {
    context->sound->StopFade(channel, seconds);
  }
  // The name goes at once, even though the fade has only begun, so a game saved meanwhile does not
  // bring the sound back.
  name.clear();
}

void TMusicObject::StopNow() {
  if (channel == -1 || !context) return;
  if (OnDisc()) {
    context->cd->StopMusic();
  } else if (context->sound) {
    context->sound->Stop(channel);
  }
  // A stopped sound must not come back when this state is saved and loaded.
  name.clear();
}

void TMusicObject::ApplyEnabled() {
  if (channel == -1 || !context) return;
  if (OnDisc()) {
    context->cd->SetEnabled(Enabled());
    return;
  }
  if (!context->sound) return;
  context->sound->SetEnabled(channel, Enabled());
}

bool TMusicObject::IsPlaying() const {
  return channel != -1 && context && context->sound && context->sound->IsPlaying(channel);
}

double TMusicObject::Position() const {
  if (!context) return 0.0;
  if (IsPlaying()) return context->sound->Position(channel);
  const uint32_t now = context->clock ? context->clock() : startTime;
  // The unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms,
  // or 0.032 seconds. Without a clock the result is 0.
  return (now - startTime) / kMillisecondsPerSecond;
}

float TMusicObject::Level(int32_t audioChannel) const {
  if (channel == -1 || !context || !context->sound) return 0.0f;
  return context->sound->Level(channel, audioChannel);
}

// The fixed part already counts the name's closing zero, so a three-byte name takes 3 + 17 = 20
// bytes.
int32_t TMusicObject::SavedSize() { return static_cast<int32_t>(name.size()) + kFixedRecordBytes; }

int32_t TMusicObject::SaveTo(uint8_t* buffer) {
  uint8_t* out = buffer;
  PutI32(out, kind);
  std::memcpy(out, name.data(), name.size());
  out += name.size();
  *out++ = 0;
  PutF32(out, volume);
  PutF32(out, pan);
  PutI32(out, channel);
  return static_cast<int32_t>(out - buffer);
}

int32_t TMusicObject::LoadFrom(const TLoadContext& loadContext, const uint8_t* buffer, int32_t length) {
  // The music of the replaced game stops wherever it plays, the disc too.
  StopNow();
  // The fixed size is that of a record with an empty name, the shortest there is.
  if (length < kFixedRecordBytes) return -1;
  const int32_t loadedKind = qelib::ReadI32(buffer);
  if (loadedKind != kMusic && loadedKind != kEnvironment) return -1;
  const auto* text = buffer + 4;
  const void* zero = std::memchr(text, 0, static_cast<size_t>(length - 4));
  if (!zero) return -1;
  const auto nameLength = static_cast<int32_t>(static_cast<const uint8_t*>(zero) - text);
  // Makes sure volume, pan and channel fit behind the name: a name of 5 bytes needs 22 in total.
  if (length < nameLength + kFixedRecordBytes) return -1;
  const uint8_t* rest = text + nameLength + 1;
  // Fields are replaced only after all checks have passed; a rejected record leaves the object
  // stopped, with its former kind and channel.
  kind = loadedKind;
  name.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(nameLength));
  volume = GetF32(rest);
  pan = GetF32(rest + 4);
  channel = qelib::ReadI32(rest + 8);
  if (context) {
    // The loaded settings must be in place before Start, which asks them whether this kind of
    // sound is on.
    if (loadContext.settings) context->settings = SoundSettingsOf(*loadContext.settings);
    if (!name.empty() && channel != -1) {
      Start(0.0f);
      startTime = context->clock ? context->clock() : 0;
    }
  }
  return nameLength + kFixedRecordBytes;
}
