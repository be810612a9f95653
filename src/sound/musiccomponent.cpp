/*
 * Routes commands for music and environment sounds to one object per slot and owns the context
 * these objects share. Setup has to come first: before it both lists are empty, and play and stop
 * calls do nothing, just as for an index out of range. Settings, saving and loading go through the
 * music objects first and the environment objects second, so a saved state depends on the same
 * slot counts when it is read back.
 */
#include "sound/musiccomponent.h"

#include "sound/soundsystem.h"

TMusicComponent::TMusicComponent(TSoundLocator locate, std::function<uint32_t()> clock) {
  context.locate = std::move(locate);
  context.clock = std::move(clock);
}

void TMusicComponent::Setup(TSoundSystem* sound, const TSoundSettings& settings, int32_t firstMusicChannel,
                            int32_t musicCount, int32_t musicRate, int32_t musicChannels,
                            int32_t firstEnvChannel, int32_t envCount, int32_t envRate, int32_t envChannels) {
  context.sound = sound;
  context.settings = settings;
  // A negative count becomes 0 before the cast could turn it into a huge size. Assigning replaces
  // the old objects, so pointers handed out by Music or Environment before this call are no longer
  // valid.
  music.assign(static_cast<size_t>(std::max(musicCount, 0)), {});
  environment.assign(static_cast<size_t>(std::max(envCount, 0)), {});
  for (int32_t i = 0; i < musicCount; ++i) {
    if (sound) sound->OpenStream(firstMusicChannel + i, musicRate, musicChannels);
    // The object keeps a pointer to this component's context, so the component must stay at the
    // same address from here on. Attaching happens even without a sound system.
    music[static_cast<size_t>(i)].Attach(&context, TMusicObject::kMusic, firstMusicChannel + i);
  }
  for (int32_t i = 0; i < envCount; ++i) {
    if (sound) sound->OpenStream(firstEnvChannel + i, envRate, envChannels);
    environment[static_cast<size_t>(i)].Attach(&context, TMusicObject::kEnvironment, firstEnvChannel + i);
  }
}

TMusicObject* TMusicComponent::Music(int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(music.size()) ? &music[static_cast<size_t>(index)]
                                                                  : nullptr;
}

TMusicObject* TMusicComponent::Environment(int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(environment.size())
             ? &environment[static_cast<size_t>(index)]
             : nullptr;
}

void TMusicComponent::PlayMusic(int32_t index, const qelib::TString& name, float volume, float fadeIn) {
  if (TMusicObject* object = Music(index)) object->Play(name, volume, 0.0f, fadeIn);
}

void TMusicComponent::StopMusic(int32_t index, float fadeOut) {
  if (TMusicObject* object = Music(index)) object->StopFade(fadeOut);
}

void TMusicComponent::StopMusicNow(int32_t index) {
  if (TMusicObject* object = Music(index)) object->StopNow();
}

void TMusicComponent::PlayEnv(int32_t index, const qelib::TString& name, float volume, float pan) {
  if (TMusicObject* object = Environment(index)) object->Play(name, volume, pan, 0.0f);
}

void TMusicComponent::StopEnv(int32_t index, float fadeOut) {
  if (TMusicObject* object = Environment(index)) object->StopFade(fadeOut);
}

void TMusicComponent::StopEnvNow(int32_t index) {
  if (TMusicObject* object = Environment(index)) object->StopNow();
}

void TMusicComponent::ApplySettings(const TSoundSettings& now, const TSoundSettings& before) {
  // Must come before the ApplyEnabled calls, which read the settings from the shared context.
  context.settings = now;
  if (now.MusicOn() != before.MusicOn()) {
    for (TMusicObject& object : music) object.ApplyEnabled();
  }
  if (now.EnvironmentOn() != before.EnvironmentOn()) {
    for (TMusicObject& object : environment) object.ApplyEnabled();
  }
  if (!context.sound) return;
  // This product goes to the channel on every call, changed or not. A sound's own volume is
  // separate and is handed over when it starts.
  const float musicVolume = StepFactor(now.MusicVolume) * StepFactor(now.SoundVolume);
  const float environmentVolume = StepFactor(now.EffectVolume) * StepFactor(now.SoundVolume);
  for (TMusicObject& object : music) context.sound->SetChannelVolume(object.Channel(), musicVolume);
  for (TMusicObject& object : environment)
    context.sound->SetChannelVolume(object.Channel(), environmentVolume);
}

int32_t TMusicComponent::SavedSize() {
  int32_t size = 0;
  for (TMusicObject& object : music) size += object.SavedSize();
  for (TMusicObject& object : environment) size += object.SavedSize();
  return size;
}

int32_t TMusicComponent::SaveTo(uint8_t* buffer) {
  uint8_t* out = buffer;
  // Records follow each other with no count or separator, so the buffer must hold SavedSize()
  // bytes.
  for (TMusicObject& object : music) out += object.SaveTo(out);
  for (TMusicObject& object : environment) out += object.SaveTo(out);
  return static_cast<int32_t>(out - buffer);
}

int32_t TMusicComponent::LoadFrom(const TLoadContext& loadContext, const uint8_t* buffer, int32_t length) {
  int32_t used = 0;
  for (std::vector<TMusicObject>* objects : {&music, &environment}) {
    for (TMusicObject& object : *objects) {
      // Records differ in length with the name, so the bytes one object used tell where the next
      // record begins.
      const int32_t n = object.LoadFrom(loadContext, buffer + used, length - used);
      // Objects before the failing one have already taken over their loaded state and keep it.
      if (n < 0) return -1;
      used += n;
    }
  }
  return used;
}
