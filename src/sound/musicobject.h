#pragma once
// One music or environment sound the game keeps playing, remembered so a
// loaded game sounds the same.
#include <cstdint>
#include <functional>

#include "qelib/tstring.h"
#include "save/savableobject.h"
#include "sound/soundlocator.h"
#include "sound/soundsettings.h"

class TSoundSystem;
class TCdAudio;

// What music objects share: the sound system, the settings in force, the
// lookup of sounds in their packs and the clock. With a CD audio player
// (CD mode) music plays from the disc instead of the music pack.
struct TMusicContext {
  TSoundSystem* sound = nullptr;
  TCdAudio* cd = nullptr;
  TSoundSettings settings;
  TSoundLocator locate;
  std::function<uint32_t()> clock;
};

class TMusicObject final : public TSavableObject {
public:
  enum TKind : int32_t { kMusic = 0, kEnvironment = 1 };

  void Attach(TMusicContext* context, TKind kind, int32_t channel);

  // Starts the sound unless the same name already plays at this volume.
  void Play(const qelib::TString& name, float volume, float pan, float fadeIn);
  void StopFade(float seconds);
  void StopNow();
  // Enables or disables the channel as the settings say.
  void ApplyEnabled();
  bool IsPlaying() const;
  // Seconds since the sound started.
  double Position() const;
  float Level(int32_t audioChannel) const;

  TKind Kind() const { return static_cast<TKind>(kind); }
  const qelib::TString& Name() const { return name; }
  float Volume() const { return volume; }
  float Pan() const { return pan; }
  int32_t Channel() const { return channel; }

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  // Stops the sound (the disc in CD mode), then plays the loaded one
  // again without fade-in.
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

private:
  bool Enabled() const;
  // Music of CD mode, which the disc plays.
  bool OnDisc() const;
  void Start(float fadeIn);

  int32_t kind = kMusic;
  qelib::TString name;
  float volume = 1.0f;
  float pan = 0.0f;
  int32_t channel = -1;
  uint32_t startTime = 0;
  TMusicContext* context = nullptr;
};
