#pragma once
// The commands that play sound: music and environment channels of the music
// component (play, fade, stop, stop now, wait for a position) and the sound
// effects in the sound system's static banks. Effects are looked up without
// a retry dialog: a missing effect plays nothing and says so in the
// diagnostics.
#include <cstdint>

#include "script/commandtable.h"
#include "script/gallery.h"
#include "script/interpreter.h"
#include "sound/musiccomponent.h"
#include "sound/soundlocator.h"
#include "sound/soundsettings.h"
#include "sound/voiceplayer.h"

class TSoundSystem;

class TSoundCommands {
public:
  struct TContext {
    TMusicComponent& music;
    TVoicePlayer& voices;
    // Null where a test plays no sound.
    TSoundSystem* sound;
    TSoundLocator locate;
    script::TScriptSystem& system;
    script::TVariables& variables;
    script::TInterpreter& interpreter;
    script::TScriptDiagnostics& diagnostics;
    const script::TGalleryTables& gallery;
  };

  explicit TSoundCommands(TContext context) : c(std::move(context)) {}
  void Register(script::TCommandTable& table);

private:
  qelib::TString NameAt(const script::TInstruction& in, int32_t operand) const;
  void PlayEffect(const script::TInstruction& in, int32_t bankOperand, int32_t nameOperand,
                  script::TStepContext& context);
  void ServiceEffectWait(script::TStepContext& context);
  void ServiceMusicPosition(script::TStepContext& context);
  void EndWait();

  TContext c;
  // Wait 14: the music channel and the position it waits for.
  int32_t waitedChannel = 0;
  double waitedPosition = 0.0;
};
