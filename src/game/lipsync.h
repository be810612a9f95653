#pragma once
// The characters' faces, once per frame: while the voice is quiet each
// character blinks now and then; while it is heard, every character plays
// the mouth sequence of the speaker, named after the first three characters
// of the voice's name. Sequences a character does not have change nothing.
#include <cstdint>

#include "graphics/graphiccomponent.h"
#include "qelib/random.h"
#include "qelib/tstring.h"

// Below this level the voice counts as silent.
constexpr float kSpeakingLevel = 0.07f;
// A quiet character starts a blink with a chance of one in this many.
constexpr int32_t kBlinkChance = 50;
constexpr const char* kBlinkSequence = "MEPACHI";
constexpr const char* kMouthSequencePrefix = "KUCHIPAKU-";
constexpr size_t kSpeakerTagLength = 3;

void AnimateCharacters(TGraphicComponent& graphics, float voiceLevel, const qelib::TString& speakerTag,
                       qelib::TRandom& random);
