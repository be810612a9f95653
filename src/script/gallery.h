#pragma once
// The gallery banks as the commands mark them: images seen (CGV, 20 bits per
// float), scenes unlocked (HSC), music heard (MUS). The tables that say which
// name sets which entry are game data and arrive as plain rows.
#include <cstdint>
#include <span>
#include <vector>

#include "qelib/tstring.h"
#include "script/variables.h"

namespace script {

constexpr int32_t kImageBitsPerFloat = 20;

struct TImageGroup {
  int32_t base = 0;  // first CGV float of the group
  std::vector<qelib::TString> names;
  int32_t group = 0;
};

struct TSceneRow {
  int32_t tab = 0;
  qelib::TString thumbnail;
  int32_t hscIndex = 0;
  qelib::TString module;
};

struct TMusicRow {
  qelib::TString playName;
  int32_t musIndex = 0;
  qelib::TString matchName;  // compared with the name of music that starts
  int32_t spare = 0;
};

// A background that sets one CGV bit of its own when shown.
struct TGalleryEvent {
  qelib::TString name;
  int32_t cgvIndex = 0;
  int32_t bit = 0;
};

struct TGalleryTables {
  std::span<const TImageGroup> images;
  std::span<const TSceneRow> scenes;
  std::span<const TMusicRow> music;
  std::span<const TGalleryEvent> events;
};

// Every image entry and event of the background's name marked seen.
void MarkBackgroundSeen(const TGalleryTables& tables, TVariables& variables, const qelib::TString& name);
// Every music row whose match name is the file's marked heard (1.0).
void MarkMusicHeard(const TGalleryTables& tables, TVariables& variables, const qelib::TString& name);
// Every image bit, every scene and every music row set.
bool GalleryComplete(const TGalleryTables& tables, TVariables& variables);
// Sets (unlock) or clears (lock) all of those entries.
void SetWholeGallery(const TGalleryTables& tables, TVariables& variables, bool unlocked);

}  // namespace script
