/*
 * Finds the setting bits of a voice by searching its file name for each row's prefix, then tests
 * them against the player's mask.
 */
#include "sound/charactertable.h"

#include <cstring>

// The demo game's cast.
const TCharacterRow kCharacterTable[kCharacterRows] = {
    {"ミナ", "mi", 0},
    {"カイ", "ka", 1},
    {"ソラ", "so", 2},
    {"その他", "", 3},
};

int32_t VoiceCharacterBits(const qelib::TString& voiceName) {
  int32_t bits = 0;
  int32_t others = 0;
  for (const TCharacterRow& row : kCharacterTable) {
    if (std::strlen(row.voicePrefix) == 0) {
      others |= 1 << row.bit;
    } else if (voiceName.find(row.voicePrefix) != qelib::TString::npos) {
      bits |= 1 << row.bit;
    }
  }
  // A name containing "mi" and "so" gives 1 | 4 = 5; one without a known prefix gives 8.
  return bits != 0 ? bits : others;
}

bool VoiceAllowed(const qelib::TString& voiceName, int32_t cvList) {
  const int32_t bits = VoiceCharacterBits(voiceName);
  return (cvList & bits) == bits;
}
