#pragma once
// Saved games of a running story: the save point taken before each message,
// the 60 slots and the 10 rotating quick saves, their captions, loading, and
// the global file that carries what was read and the global unlocks from run
// to run.
//
// Saving never freezes the game: the save point serialises the whole state
// into the state buffer, and a save writes that buffer (the state as the
// current message began) with a time stamp, a caption and a thumbnail. A save
// or a load never loses the player's files or the running game:
// - a state too large for the buffer clears the save point (saving is off,
//   with a diagnostic) instead of leaving records out;
// - a load checks the whole file before it touches the game, and a state
//   that an object refuses part way is rolled back from an image of the game
//   taken just before;
// - a quick save is written under a staging name first and only then rotates
//   the older ones, so a failed write keeps all ten;
// - every file goes through the file layer's atomic write.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/zapping.h"
#include "graphics/bitmap.h"
#include "qelib/random.h"
#include "qelib/tstring.h"
#include "save/recordstream.h"
#include "save/slotfile.h"
#include "script/scriptgame.h"

class TAllText;
class TGraphicComponent;
class TMusicComponent;
class TPushObject;
class TSettings;
class TSoundSystem;
class VOveruv;

constexpr int32_t kSlotCount = 60;
constexpr int32_t kQuickSlotFirst = 100;
constexpr int32_t kQuickSlotCount = 10;

class TSaveSystem {
public:
  // The story's objects the saved state is made of, and what is lent to it.
  struct TContext {
    script::TScriptGame& scripts;
    TAllText& text;
    TMusicComponent& music;
    TGraphicComponent& graphics;
    TAllZapping& zapping;
    TPushObject& push;
    TSettings& settings;
    qelib::TRandom& random;
    VOveruv* renderer;  // null: thumbnails are black
    TSoundSystem* sound;
    // Readies the story to resume from the state just loaded: what ran in
    // the game it replaced stops (the owner's reload preparation).
    std::function<void()> prepareReload;
  };

  // Allocates the state buffer (no save point yet).
  explicit TSaveSystem(TContext context);

  // The state as the next message begins; the caption is its text.
  void TakeSavePoint();
  // A save point is held and the scripts permit saving: a story running
  // (not a replay) and not in no-interrupt mode.
  bool SaveAllowed() const;

  // Writes slot firstSlot; with rotation > 1 the files of the slots after it
  // move up by one first (the last is dropped). Without force nothing is
  // written unless SaveAllowed. True when the file was written.
  bool SaveSlot(int32_t firstSlot, int32_t rotation, bool force);
  // Reads a slot into the game. With a filter (zero-terminated tag values)
  // only those records are applied. False, the game unchanged, when the file
  // is missing, damaged or not this game's. The caller resumes the story
  // (LoadAndResume does both).
  bool LoadSlot(int32_t slot, const uint32_t* filter);
  // Loads a whole slot and, only when that succeeded, prepares the story to
  // resume from it (what every load command of the player does).
  bool LoadAndResume(int32_t slot);
  bool DeleteSlot(int32_t slot);
  // The text of slot base + index for menus and screens ("%02d: …" when
  // numbered, the time stamp when withDate), code page 932; exists tells
  // whether the file is there, and a thumbnail is decoded when asked for.
  qelib::TString SlotCaption(int32_t base, int32_t index, bool& exists, bool numbered, bool withDate,
                             TBitmap* thumbnail = nullptr);

  bool QuickSave() { return SaveSlot(kQuickSlotFirst, kQuickSlotCount, false); }
  // The i-th newest quick save (0 the newest), resumed.
  bool QuickLoad(int32_t i) { return LoadAndResume(kQuickSlotFirst + i); }
  // Some quick-save file exists; a yes is remembered.
  bool AnyQuickSave();

  // The automatic quick saves before a choice (AutoSave) and before routes
  // are set up (AutoSaveIntoZap), held back for two messages after a load.
  // True (and the menus marked changed) when one was written.
  bool AutoSaveBeforeChoice(script::TStepContext& context);
  bool AutoSaveBeforeRoutes(script::TStepContext& context);

  // The global file, read at the start of a run and written at its end. A
  // write that fails keeps the previous file and tells the player once.
  void LoadGlobalData();
  void SaveGlobalData();

  int32_t UsedLength() const { return used; }
  const qelib::TString& Caption() const { return caption; }
  // The [save] lines of the state dump; the slot lines read every save file.
  std::string Dump(bool withSlotFiles = true);

private:
  std::vector<TRecordEntry> StateTable();
  std::vector<TRecordEntry> GlobalTable();
  // Reads a state into the objects; on failure rolls back what was applied.
  bool Apply(const std::vector<TRecordEntry>& table, const std::vector<uint8_t>& image,
             const uint32_t* filter, int32_t& position);
  bool AutoSave(script::TStepContext& context, bool enabled);
  TBitmap Thumbnail();
  // Writes without telling anyone; false when the previous file was kept.
  bool WriteGlobalData();
  bool WriteSlotImage(int32_t firstSlot, int32_t rotation, const std::vector<uint8_t>& image);

  TContext context;
  std::vector<uint8_t> state;
  int32_t used = 0;
  qelib::TString caption;
  bool quickSaveSeen = false;
  bool reportedOversize = false;
};

// The virtual path of a slot's file ("savedata/SAVEDATA.%03d", slot + 1).
std::string SlotFileName(int32_t slot);
