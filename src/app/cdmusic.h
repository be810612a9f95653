#pragma once
// Music from the game's ripped CD (the -M switch; -N reads the track list
// from the game folder): the disc player on an audio output and the CD audio
// over it, as the program and the route explorer both use them.
#include <memory>

#include "platform/audio/audiodevice.h"
#include "platform/cdaudio/rippedcd.h"
#include "sound/cdaudio.h"

struct TCdMusic {
  // Both stay null without cdMusic or without an output (the game is silent
  // then anyway). The output must outlive this object.
  TCdMusic(bool cdMusic, bool listLocal, platform::TAudioDevice* output, TCdAudio::TDiagnostic diagnostic);

  // The CD audio goes first: closing it stops the disc player.
  std::unique_ptr<platform::TRippedCd> device;
  std::unique_ptr<TCdAudio> audio;
};
