#include "game/lipsync.h"

#include <optional>

void AnimateCharacters(TGraphicComponent& graphics, float voiceLevel, const qelib::TString& speakerTag,
                       qelib::TRandom& random) {
  const bool quiet = voiceLevel < kSpeakingLevel;
  if (!quiet && speakerTag.empty()) return;
  const qelib::TString mouth = kMouthSequencePrefix + speakerTag.substr(0, kSpeakerTagLength);
  for (int32_t place = 0; place < graphics.Count(kSpriteList); ++place) {
    TAnimatedGraphic& character = graphics.Object(kSpriteList, place);
    if (!character.CurrentSequence()) continue;
    if (quiet && random.Random(kBlinkChance) != 0) continue;
    const qelib::TString sequence = quiet ? qelib::TString(kBlinkSequence) : mouth;
    character.SelectSequence(sequence);
    if (character.SequenceName() == sequence) character.SetPendingSequence(std::nullopt);
  }
}
