#pragma once
// Where the game's sounds live: the packs of each kind, and the lookup of a
// sound name in them.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "files/files.h"
#include "qelib/tstring.h"

constexpr const char* kMusicPack = "sound/music.pk";
constexpr const char* kEnvironmentPack = "sound/env.pk";
constexpr const char* kVoicePack = "voice/voice.pk";
constexpr const char* kEffectPack = "misc/se.pk";

struct TSoundLocation {
  qelib::TString path;  // the archive to open
  int64_t offset = 0;   // of the sound file in it
};

// Finds a sound in a pack; nothing when the pack has no such member.
using TSoundLocator =
    std::function<std::optional<TSoundLocation>(const qelib::TString& pack, const qelib::TString& name)>;
// Reads a whole sound into memory (static banks); nothing when missing.
using TSoundLoader = std::function<std::optional<std::vector<uint8_t>>(const qelib::TString& pack,
                                                                       const qelib::TString& name)>;

// The archive and member a sound name stands for, by the file layer's rule:
// "archive:member" names another archive (its extension made ".pk"), and
// the member's extension, given or not, becomes ".px".
files::TMemberPath SoundMember(const qelib::TString& pack, const qelib::TString& name);
// The pack a patch puts beside a pack: "!" (no folder aliases) and the pack's
// path with ".patch" before its extension, "!voice/voice.patch.pk".
qelib::TString PatchPackPath(const qelib::TString& pack);
