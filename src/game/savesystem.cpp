/*
 * Serialises the running game into a memory buffer at each save point, writes that buffer out as
 * slot files and reads such files back into the objects. StateTable and GlobalTable describe the
 * records for both directions, so reading and writing share one layout. SaveSlot copies the bytes
 * left by TakeSavePoint or by the last load, and so needs one of them to have run first. Loads go
 * through Apply, which checks the image, backs up the objects and then changes them. The global
 * file uses the same steps with its own table, but serialises the live values and needs no save
 * point.
 */
#include "game/savesystem.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "files/files.h"
#include "graphics/graphiccomponent.h"
#include "graphics/voveruv.h"
#include "save/pushobject.h"
#include "sound/musiccomponent.h"
#include "sound/soundsystem.h"
#include "text/alltext.h"

namespace {

constexpr const char* kGlobalFile = "savedata/SAVEDATA.G";
// A rotating save is written here first, then moved into the first slot once
// the older files have moved up.
constexpr const char* kStagingFile = "savedata/SAVEDATA.NEW";
// Variables take four bytes each; the record sizes here are in bytes.
constexpr int32_t kGlobalFlagBytes = script::kFlagFloatCount * 4;
// An index into the variable area, unlike the size below, which is in bytes and reaches to the end
// of the kBankMovies bank.
constexpr int32_t kGlobalStateFirst = script::kBankState;
constexpr int32_t kGlobalStateBytes = (script::kBankMovies + script::kBankSize - script::kBankState) * 4;

// Skips every record: a walk that only checks the records' sizes.
constexpr uint32_t kSkipAll[] = {0};

bool FileExists(const std::string& virtualPath) {
  // An unresolved path comes back empty and counts as missing, as does a directory. The error code
  // overload keeps a file system failure from throwing.
  const std::filesystem::path real = files::ResolvePath(virtualPath, false);
  std::error_code error;
  return !real.empty() && std::filesystem::is_regular_file(real, error);
}

save::TSlotTime LocalTimeNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // localtime returns a pointer to storage it reuses, so the result is copied at once.
  const std::tm local = *std::localtime(&seconds);
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  save::TSlotTime time;
  // tm_year counts from 1900 and tm_mon from 0: March 2024 arrives as 124 and 2 and is stored as
  // 2024 and 3.
  time.year = static_cast<uint16_t>(local.tm_year + 1900);
  time.month = static_cast<uint16_t>(local.tm_mon + 1);
  time.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
  time.day = static_cast<uint16_t>(local.tm_mday);
  time.hour = static_cast<uint16_t>(local.tm_hour);
  time.minute = static_cast<uint16_t>(local.tm_min);
  time.second = static_cast<uint16_t>(local.tm_sec);
  time.millisecond = static_cast<uint16_t>(milliseconds);
  return time;
}

std::string Format(const char* format, auto... values) {
  // snprintf writes at most 159 bytes and the closing zero; a longer result is cut there.
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

// Numbers in file names start at 1: slot 0 is SAVEDATA.001 and the first quick slot, 100, is
// SAVEDATA.101.
std::string SlotFileName(int32_t slot) { return Format("savedata/SAVEDATA.%03d", slot + 1); }

// The buffer is allocated at full size; used, not the vector's size, tells how many of its bytes
// are valid.
TSaveSystem::TSaveSystem(TContext given) : context(given), state(save::kStateBufferSize) {}

std::vector<TRecordEntry> TSaveSystem::StateTable() {
  // While the variable area is empty its record has length 0, so the table can be built at that
  // stage too.
  auto& area = context.scripts.variables.Area();
  return {
      BlockRecord("GMFL", area.data(), area.empty() ? 0 : kGlobalFlagBytes),
      ObjectRecord("RDLS", context.scripts.history),
      ObjectRecord("sSCR", context.scripts.system),
      ObjectRecord("sTEX", context.text),
      ObjectRecord("sMUS", context.music),
      ObjectRecord("sGRP", context.graphics),
      ObjectRecord("sZAP", context.zapping),
      ObjectRecord("sPUS", context.push),
      EndRecord(),
  };
}

std::vector<TRecordEntry> TSaveSystem::GlobalTable() {
  // The offset is added only when the area has elements, since pointer arithmetic on an empty one
  // would be undefined.
  auto& area = context.scripts.variables.Area();
  return {
      ObjectRecord("MESF", context.scripts.readState),
      BlockRecord("STVA", area.empty() ? nullptr : area.data() + kGlobalStateFirst,
                  area.empty() ? 0 : kGlobalStateBytes),
      EndRecord(),
  };
}

void TSaveSystem::TakeSavePoint() {
  // The caption is taken together with the state, so a save made later in the message is labelled
  // with the text its buffer belongs to.
  caption = context.scripts.system.PlainText();
  const std::vector<TRecordEntry> table = StateTable();
  const int32_t size = SerialisedSize(table.data());
  // Cleared before the size check: if the state does not fit, used stays 0 and both SaveAllowed
  // and SaveSlot refuse.
  used = 0;
  if (size > save::kStateBufferSize) {
    // Leaving records out would write saves that cannot be loaded.
    if (!reportedOversize) {
      context.scripts.diagnostics.Error(
          "the game's state needs %d bytes, more than a save holds; saving is off until it is smaller", size);
    }
    reportedOversize = true;
  } else {
    // Rearms the diagnostic. A state that stays too large is reported once, one that fits in
    // between and grows again is reported anew.
    reportedOversize = false;
    Serialise(table.data(), state.data(), save::kStateBufferSize, used);
  }
  context.scripts.system.TextSnapshot().Capture(context.text);
}

bool TSaveSystem::SaveAllowed() const {
  const script::TInterpreterState& run = context.scripts.interpreter.State();
  return used > 0 && !run.replay && !run.noInterrupt && context.scripts.system.Depth() > 0;
}

TBitmap TSaveSystem::Thumbnail() {
  TBitmap screen;
  VOveruv* renderer = context.renderer;
  if (!renderer || !renderer->BackBuffer()) {
    screen.SetSize(save::kThumbnailWidth, save::kThumbnailHeight);
    // Pixels are four bytes wide; setting the fourth to 255 makes the stand-by picture opaque.
    for (int32_t i = 0; i < save::kThumbnailWidth * save::kThumbnailHeight; ++i)
      screen.Pixels()[4 * i + 3] = 255;
    return screen;
  }
  // The scene without the message windows, drawn aside from the frame's list.
  renderer->PushCueList();
  // PushCueList and PopCueList must stay paired, so that the frame under construction gets its own
  // list back. ComposeWithoutOutput has to come before CopyScreen, which reads the back buffer it
  // composes into.
  renderer->BeginCueList(true);
  context.graphics.Draw(*renderer, 0, 0, nullptr, false);
  renderer->ComposeWithoutOutput();
  screen.CopyScreen(renderer->BackBuffer(), renderer->ScreenWidth(), renderer->ScreenHeight(),
                    renderer->ScreenWidth());
  renderer->BeginCueList(false);
  renderer->PopCueList();
  return screen.Scaled(save::kThumbnailWidth, save::kThumbnailHeight);
}

bool TSaveSystem::SaveSlot(int32_t firstSlot, int32_t rotation, bool force) {
  save::TSlotFile slot;
  slot.thumbnail = Thumbnail().EncodePng(0);
  // A save that is not allowed fails silently. Force skips this test but not the next one, because
  // without a save point there are no bytes to write.
  if (!force && !SaveAllowed()) return false;
  if (used == 0) {
    context.scripts.diagnostics.Error(
        "no state to save into slot %d yet: a save is possible once a message is shown", firstSlot);
    return false;
  }
  // The global data goes out with each slot save, so what was read so far is kept even if the run
  // ends abruptly. Its failure does not stop the slot from being written.
  const bool globalWritten = WriteGlobalData();
  slot.time = LocalTimeNow();
  slot.caption = save::CaptionPrefix(caption);
  // Bytes beyond used may be left over from an earlier, longer state and must stay out of the
  // file.
  slot.state.assign(state.begin(), state.begin() + used);
  const std::vector<uint8_t> image = save::WriteSlotFile(slot, context.random);
  // One failure, one message: the slot's, or the global file's when only it
  // failed.
  if (!WriteSlotImage(firstSlot, rotation, image)) {
    files::ReportWriteError(SlotFileName(firstSlot));
    return false;
  }
  if (!globalWritten) files::ReportWriteError(kGlobalFile);
  // Spares AnyQuickSave its search of the disk from now on.
  if (firstSlot >= kQuickSlotFirst) quickSaveSeen = true;
  return true;
}

// A rotation moves each file one number up, the oldest first; a move that
// fails stops it, so every earlier save is still in some file, and the new one
// is not written.
bool TSaveSystem::WriteSlotImage(int32_t firstSlot, int32_t rotation, const std::vector<uint8_t>& image) {
  if (rotation <= 1)
    return files::WriteFileAll(SlotFileName(firstSlot), image.data(), image.size(), false) > 0;
  if (files::WriteFileAll(kStagingFile, image.data(), image.size(), false) == 0) return false;
  // With first slot 100 and rotation 10, n = 9 moves slot 108 over 109, n = 1 moves 100 to 101,
  // and n = 0 moves the staging file into 100. Counting down matters: going up would overwrite
  // each file before it had been moved.
  for (int32_t n = rotation - 1; n >= 0; --n) {
    const std::string from = n == 0 ? std::string(kStagingFile) : SlotFileName(firstSlot + n - 1);
    // An empty slot has nothing to move, so the gap travels up with its neighbours. The staging
    // file needs no such test, having just been written.
    if (n > 0 && !FileExists(from)) continue;
    if (!files::ReplaceFile(SlotFileName(firstSlot + n), from)) {
      files::DeleteFile(kStagingFile);
      return false;
    }
  }
  return true;
}

bool TSaveSystem::Apply(const std::vector<TRecordEntry>& table, const std::vector<uint8_t>& image,
                        const uint32_t* filter, int32_t& position) {
  const TLoadContext load{context.renderer, context.sound, &context.settings};
  const int32_t length = static_cast<int32_t>(image.size());
  int32_t walked = 0;
  // First pass: the filter admits no record, so the image is walked to its end without touching an
  // object. A null filter means the opposite, that every record is applied.
  if (!Deserialise(load, image.data(), walked, length, table.data(), kSkipAll)) return false;

  // An image of the game as it is, to roll back to should an object refuse
  // its record half way.
  std::vector<uint8_t> before(static_cast<size_t>(SerialisedSize(table.data())));
  int32_t beforeLength = 0;
  Serialise(table.data(), before.data(), static_cast<int32_t>(before.size()), beforeLength);
  // The check advanced its own counter, so the real pass starts again from 0. On success position
  // holds the length read, which LoadSlot keeps as used.
  position = 0;
  if (Deserialise(load, image.data(), position, length, table.data(), filter)) return true;
  int32_t restored = 0;
  // The rollback applies all records, even after a filtered load, because the backup covers the
  // whole table.
  Deserialise(load, before.data(), restored, beforeLength, table.data(), nullptr);
  return false;
}

bool TSaveSystem::LoadSlot(int32_t slot, const uint32_t* filter) {
  // A whole load replaces the running game, so the global data is written while it still reflects
  // that game. A filtered load skips this.
  if (!filter) SaveGlobalData();
  const std::string name = SlotFileName(slot);
  if (!FileExists(name)) return false;
  const std::optional<files::TBytes> bytes = files::ReadFileAll(name, true);
  save::TSlotFile file;
  int32_t position = 0;
  // The order of the tests matters: bytes is dereferenced only once it is known to be there, and
  // Apply sees only a file that was parsed. Up to Apply no game object has changed.
  if (!bytes || !save::ReadSlotFile(bytes->data(), bytes->size(), file) ||
      !Apply(StateTable(), file.state, filter, position)) {
    context.scripts.diagnostics.Error("the save in slot %d is damaged or not this game's; nothing was loaded",
                                      slot);
    return false;
  }
  // Keeping the loaded bytes means a save made before the next message writes this same state
  // again.
  std::copy(file.state.begin(), file.state.end(), state.begin());
  used = position;
  // The loaded buffer is the save point now; its caption is its message.
  caption = context.scripts.system.PlainText();
  return true;
}

bool TSaveSystem::LoadAndResume(int32_t slot) {
  if (!LoadSlot(slot, nullptr)) return false;
  // Runs only after a successful load, so a bad file leaves the running story undisturbed. The
  // callback may be unset.
  if (context.prepareReload) context.prepareReload();
  return true;
}

bool TSaveSystem::DeleteSlot(int32_t slot) { return files::DeleteFile(SlotFileName(slot)); }

qelib::TString TSaveSystem::SlotCaption(int32_t base, int32_t index, bool& exists, bool numbered,
                                        bool withDate, TBitmap* thumbnail) {
  // Counts from 1 within its group, so base 100 with index 0 is shown as 01.
  const int32_t number = index + 1;
  const std::string name = SlotFileName(base + index);
  exists = FileExists(name);
  save::TSlotFile file;
  const std::optional<files::TBytes> bytes = exists ? files::ReadFileAll(name, false) : std::nullopt;
  if (!bytes || !save::ReadSlotHeader(bytes->data(), bytes->size(), file)) {
    // A file that cannot be read is no save: it shows as an empty slot.
    exists = false;
    return numbered ? Format("%02d: - no data -", number) : std::string("- no data -");
  }
  // Only a wanted thumbnail costs a parse of the whole file; the caption and time come from the
  // header. The caller's bitmap is replaced only if the picture decodes at exactly the expected
  // size, and is otherwise left as it was, while the caption is still returned.
  if (thumbnail) {
    save::TSlotFile whole;
    TBitmap decoded;
    if (save::ReadSlotFile(bytes->data(), bytes->size(), whole) &&
        decoded.DecodePng(whole.thumbnail.data(), whole.thumbnail.size()) &&
        decoded.Width() == save::kThumbnailWidth && decoded.Height() == save::kThumbnailHeight) {
      *thumbnail = std::move(decoded);
    }
  }
  const save::TSlotTime& t = file.time;
  // Points into file.caption, so it is valid only while file is.
  const char* text = file.caption.c_str();
  if (numbered && withDate) {
    return Format("%02d: %04d/%02d/%02d %02d:%02d:%02d - %s", number, t.year, t.month, t.day, t.hour,
                  t.minute, t.second, text);
  }
  if (numbered) return Format("%02d: %s", number, text);
  if (withDate)
    return Format("%04d/%02d/%02d %02d:%02d:%02d - %s", t.year, t.month, t.day, t.hour, t.minute, t.second,
                  text);
  return file.caption;
}

bool TSaveSystem::AnyQuickSave() {
  // The condition ends the loop at the first file found and skips it entirely once a yes is
  // remembered; a no is looked up again on each call.
  for (int32_t i = 0; !quickSaveSeen && i < kQuickSlotCount; ++i)
    quickSaveSeen = FileExists(SlotFileName(kQuickSlotFirst + i));
  return quickSaveSeen;
}

bool TSaveSystem::AutoSave(script::TStepContext& step, bool enabled) {
  const script::TInterpreterState& run = context.scripts.interpreter.State();
  // A non-zero autosaveHold blocks the save whatever the setting says. These refusals are silent,
  // whereas a failed write is reported by SaveSlot.
  if (run.autosaveHold != 0 || !enabled || !context.scripts.interpreter.RecordingAllowed() || !SaveAllowed())
    return false;
  if (!QuickSave()) return false;
  step.menusChanged = true;
  return true;
}

bool TSaveSystem::AutoSaveBeforeChoice(script::TStepContext& step) {
  return AutoSave(step, context.settings.AutoSave);
}

bool TSaveSystem::AutoSaveBeforeRoutes(script::TStepContext& step) {
  return AutoSave(step, context.settings.AutoSaveIntoZap);
}

void TSaveSystem::LoadGlobalData() {
  // A missing file is normal on a first run and raises no diagnostic.
  if (!FileExists(kGlobalFile)) return;
  // The size is tested before reading, so an oversized file is never brought into memory.
  if (files::FileSizeOf(kGlobalFile, false) > save::kMaxGlobalFileSize) {
    context.scripts.diagnostics.Error("the global save file is larger than %zu bytes; it was not read",
                                      save::kMaxGlobalFileSize);
    return;
  }
  const std::optional<files::TBytes> bytes = files::ReadFileAll(kGlobalFile, true);
  const auto body = bytes ? save::ReadGlobalFile(bytes->data(), bytes->size()) : std::nullopt;
  int32_t position = 0;
  if (!body || !Apply(GlobalTable(), *body, nullptr, position)) {
    context.scripts.diagnostics.Error(
        "the global save file is damaged; what was read and unlocked stays as it was");
  }
}

void TSaveSystem::SaveGlobalData() {
  if (!WriteGlobalData()) files::ReportWriteError(kGlobalFile);
}

bool TSaveSystem::WriteGlobalData() {
  const std::vector<TRecordEntry> table = GlobalTable();
  std::vector<uint8_t> body(static_cast<size_t>(SerialisedSize(table.data())));
  int32_t length = 0;
  Serialise(table.data(), body.data(), static_cast<int32_t>(body.size()), length);
  // Trims the body to the bytes really written before it is wrapped.
  body.resize(static_cast<size_t>(length));
  const std::vector<uint8_t> image = save::WriteGlobalFile(body, context.random);
  // A result of 0 bytes counts as failure; telling the player is left to the caller, so that
  // SaveSlot can avoid a second message.
  return files::WriteFileAll(kGlobalFile, image.data(), image.size(), false) > 0;
}

std::string TSaveSystem::Dump(bool withSlotFiles) {
  std::string out = Format("pushed=%d\n", context.push.Count());
  out += Format("savepoint=%d used=%d\n", used > 0 ? 1 : 0, used);
  if (!withSlotFiles) return out;
  // Base 0 covers the 60 ordinary slots and base 100 the 10 quick ones; slots that cannot be read
  // are left out.
  for (const int32_t base : {0, kQuickSlotFirst}) {
    const int32_t count = base == 0 ? kSlotCount : kQuickSlotCount;
    for (int32_t index = 0; index < count; ++index) {
      bool exists = false;
      const qelib::TString text = SlotCaption(base, index, exists, false, false);
      if (exists) out += Format("slot %d caption=%s\n", base + index, script::Printable(text).c_str());
    }
  }
  return out;
}
