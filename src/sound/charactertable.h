#pragma once
// The characters whose voices the player can switch off one by one: the
// CVList setting holds one bit per row.
#include <cstdint>

#include "qelib/tstring.h"

struct TCharacterRow {
  const char* displayName;  // UTF-8, for menus
  const char* voicePrefix;  // two letters; empty for the row of everyone else
  int32_t bit;
};

constexpr int32_t kCharacterRows = 4;
extern const TCharacterRow kCharacterTable[kCharacterRows];

// The CVList bits a voice file name stands for: every row whose prefix
// occurs in the name, or the row with the empty prefix when none does.
int32_t VoiceCharacterBits(const qelib::TString& voiceName);
// True when every bit of the voice is set in cvList.
bool VoiceAllowed(const qelib::TString& voiceName, int32_t cvList);
