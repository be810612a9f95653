/*
 * Keeps the options record in step with its text file through one table, kKeys, that ties each key
 * name to a member of TSettings. Loading, saving, copying and comparing all walk that table and
 * use std::visit to treat bool, integer and string members alike. The file's lines live in
 * fileTable: ReadFileTable fills it, Lookup reads values from it, and Store changes it before Save
 * writes it out. Save reads the file afresh first, so its output builds on what is on disk then,
 * not on what Load saw. Non-persistent records take the same path through Load but never touch the
 * disk.
 */
#include "config/settings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <variant>

#include "files/files.h"

namespace {

using TField = std::variant<bool TSettings::*, int32_t TSettings::*, qelib::TString TSettings::*>;

// Ties a key to its member. The default applies when the persistent record's file lacks the key,
// the factory value fills a non-persistent record: FontDecoration gives 2 in the first case and 1
// in the second. The members have no initialisers, so a new setting without an entry here would
// stay uninitialised and be left out of saving, copying and comparing.
struct TKey {
  const char* name;
  TField field;
  int32_t defaultValue;  // unused for FontName
  int32_t factoryValue;
  // A key of this engine's own, beyond the game's: written only once it
  // holds another value than its default or is in the file already, so a
  // settings file of the game's kind is written back with its own keys only.
  bool own = false;
};

// Keeps the bit pattern of a colour whose top bit is set: 0xFFF0F0F0 becomes -986896. Without the
// cast, the braces in the table would reject the value as narrowing.
constexpr int32_t Colour(uint32_t argb) { return static_cast<int32_t>(argb); }

// Every setting in the order of the record. Loading reads them in this order;
// saving moves SoundEnable after the three enables it governs.
const std::array kKeys = {
    TKey{"FullScreenMode", &TSettings::FullScreenMode, 0, 0},
    TKey{"ScreenResolution", &TSettings::ScreenResolution, 0, 0},
    TKey{"DesktopScreenWidth", &TSettings::DesktopScreenWidth, 0, 0},
    TKey{"DesktopScreenHeight", &TSettings::DesktopScreenHeight, 0, 0},
    TKey{"FrameOpacity", &TSettings::FrameOpacity, 0, 0},
    TKey{"SoundEnable", &TSettings::SoundEnable, 1, 1},
    TKey{"MusicEnable", &TSettings::MusicEnable, 1, 1},
    TKey{"VoiceEnable", &TSettings::VoiceEnable, 1, 1},
    TKey{"SoundEffectEnable", &TSettings::SoundEffectEnable, 1, 1},
    TKey{"MovieSoundEnable", &TSettings::MovieSoundEnable, 1, 1},
    TKey{"SystemSoundEnable", &TSettings::SystemSoundEnable, 1, 1},
    TKey{"FontSpeed", &TSettings::FontSpeed, 2, 2},
    TKey{"TextPageSpeed", &TSettings::TextPageSpeed, 2, 2},
    TKey{"TextColorNormal", &TSettings::TextColorNormal, Colour(0xFFF0F0F0), Colour(0xFFF0F0F0)},
    TKey{"TextColorNewText", &TSettings::TextColorNewText, Colour(0xFFFFFFF0), Colour(0xFFFFFFF0)},
    TKey{"TextColorBackground", &TSettings::TextColorBackground, Colour(0x80000000), Colour(0x80000000)},
    TKey{"FontName", &TSettings::FontName, 0, 0},
    TKey{"FontWidth", &TSettings::FontWidth, 0, 0},
    TKey{"FontDecoration", &TSettings::FontDecoration, 2, 1},
    TKey{"SoundVolume", &TSettings::SoundVolume, 0, 0},
    TKey{"MusicVolume", &TSettings::MusicVolume, 2, 2},
    TKey{"VoiceVolume", &TSettings::VoiceVolume, 0, 0},
    TKey{"EffectVolume", &TSettings::EffectVolume, 0, 0},
    TKey{"MovieVolume", &TSettings::MovieVolume, 1, 1},
    TKey{"SystemVolume", &TSettings::SystemVolume, 0, 0},
    TKey{"TimerSelect", &TSettings::TimerSelect, 0, 0},
    TKey{"SkipMode", &TSettings::SkipMode, 2, 2},
    TKey{"SkipSpeed", &TSettings::SkipSpeed, 1, 1},
    TKey{"LeftClick", &TSettings::LeftClick, 0, 0},
    TKey{"RightClick", &TSettings::RightClick, 0, 0},
    TKey{"MiddleClick", &TSettings::MiddleClick, 0, 0},
    TKey{"WheelDown", &TSettings::WheelDown, 1, 1},
    TKey{"TextWindow", &TSettings::TextWindow, 1, 1},
    TKey{"AutoSave", &TSettings::AutoSave, 1, 1},
    TKey{"AutoSaveIntoZap", &TSettings::AutoSaveIntoZap, 1, 1},
    TKey{"SASave", &TSettings::SASave, 1, 1},
    TKey{"AutoMode", &TSettings::AutoMode, 0, 0},
    TKey{"Skip", &TSettings::Skip, 0, 0},
    TKey{"LogMode", &TSettings::LogMode, 0, 0},
    TKey{"SystemMenu", &TSettings::SystemMenu, 0, 0},
    TKey{"NoWipe", &TSettings::NoWipe, 0, 0},
    TKey{"NoEffect", &TSettings::NoEffect, 0, 0},
    TKey{"OLSync", &TSettings::OLSync, 0, 0},
    TKey{"NoFadein", &TSettings::NoFadein, 0, 0},
    TKey{"NoVoiceStop", &TSettings::NoVoiceStop, 0, 0},
    TKey{"SoundBuffer", &TSettings::SoundBuffer, 2, 2},
    TKey{"UseOverlappedRead", &TSettings::UseOverlappedRead, 0, 0},
    TKey{"CursorInvisibleInMovie", &TSettings::CursorInvisibleInMovie, 1, 1},
    TKey{"UseDirectDraw", &TSettings::UseDirectDraw, 1, 1},
    TKey{"UseCursor1", &TSettings::UseCursor1, 1, 1},
    TKey{"UseCursor2", &TSettings::UseCursor2, 1, 1},
    TKey{"AutoCursor", &TSettings::AutoCursor, 0, 0},
    TKey{"CtrlSkip", &TSettings::CtrlSkip, 0, 0},
    TKey{"CursorMode", &TSettings::CursorMode, 0, 0},
    TKey{"NoConfirmDialog", &TSettings::NoConfirmDialog, 0, 0},
    TKey{"CVList", &TSettings::CVList, -1, -1},
    TKey{"PlaySubVoice", &TSettings::PlaySubVoice, 1, 1},
    TKey{"PlaySubEnv", &TSettings::PlaySubEnv, 1, 1},
    TKey{"CGMode", &TSettings::CGMode, 0, 0},
    TKey{"WindowWidth", &TSettings::WindowWidth, 0, 0, true},
    TKey{"WindowHeight", &TSettings::WindowHeight, 0, 0, true},
    TKey{"ScaleFilter", &TSettings::ScaleFilter, 0, 0, true},
    TKey{"BarColor", &TSettings::BarColor, 0, 0, true},
    TKey{"FullScreenDisplay", &TSettings::FullScreenDisplay, 0, 0, true},
    TKey{"CopyEveryPage", &TSettings::CopyEveryPage, 0, 0, true},
    TKey{"TextSocket", &TSettings::TextSocket, 0, 0, true},
    TKey{"TextSocketPort", &TSettings::TextSocketPort, kDefaultTextSocketPort, kDefaultTextSocketPort, true},
    TKey{"SelfVoicing", &TSettings::SelfVoicing, 0, 0, true},
    TKey{"TextSize", &TSettings::TextSize, kDefaultTextSize, kDefaultTextSize, true},
    TKey{"HighContrast", &TSettings::HighContrast, 0, 0, true},
    TKey{"ProportionalFont", &TSettings::ProportionalFont, 0, 0, true},
    TKey{"TextOutOriginal", &TSettings::TextOutOriginal, 0, 0, true},
};

// Settings that size or shift something, with the values they can take: a
// value from the file outside its range is taken as the nearer end, so a
// hand-edited file cannot ask for a negative shift or a huge buffer.
struct TRange {
  // Only integer members fit here; a bool needs no range, as Load turns its number into true or
  // false.
  int32_t TSettings::*field;
  int32_t lowest;
  int32_t highest;
};

const std::array kRanges = {
    TRange{&TSettings::ScreenResolution, 0, 3},  // four window sizes
    TRange{&TSettings::FontWidth, 0, 1},         // normal, bold
    TRange{&TSettings::SoundVolume, 0, 4},       // five levels, loudest first
    TRange{&TSettings::MusicVolume, 0, 4},
    TRange{&TSettings::VoiceVolume, 0, 4},
    TRange{&TSettings::EffectVolume, 0, 4},
    TRange{&TSettings::MovieVolume, 0, 4},
    TRange{&TSettings::SystemVolume, 0, 4},
    TRange{&TSettings::SoundBuffer, 0, 2},  // 1, 2 or 4 buffer blocks
    TRange{&TSettings::WindowWidth, 0, kLargestWindowSide},
    TRange{&TSettings::WindowHeight, 0, kLargestWindowSide},
    TRange{&TSettings::ScaleFilter, 0, 2},  // sharp, smooth, integer
    TRange{&TSettings::FullScreenDisplay, 0, kLargestDisplayIndex},
    TRange{&TSettings::TextSocketPort, 1, 65535},
    TRange{&TSettings::TextSize, kDefaultTextSize, kLargestTextSize},
};

// These two are positions in kKeys, counted from 0. An entry inserted or removed ahead of them
// must shift them too, or SaveOrder moves the wrong key.
constexpr size_t kSoundEnableIndex = 5;
constexpr size_t kSoundEffectEnableIndex = 8;

// Save order: the record's order with SoundEnable after SoundEffectEnable.
std::array<size_t, kKeys.size()> SaveOrder() {
  // Each index lands here exactly once, so the array ends up full: 0 to 4, then 6, 7, 8, 5, then 9
  // onwards.
  std::array<size_t, kKeys.size()> order{};
  size_t n = 0;
  for (size_t i = 0; i < kKeys.size(); ++i) {
    if (i == kSoundEnableIndex) continue;
    order[n++] = i;
    if (i == kSoundEffectEnableIndex) order[n++] = kSoundEnableIndex;
  }
  return order;
}

// Counts control characters as blank along with the space. The cast matters where char is signed:
// a byte such as 0x82 in a Japanese font name would otherwise be negative and be trimmed away.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// For text that is all blank the two ends meet and the result is empty.
qelib::TString Trim(const qelib::TString& s) {
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// The -1 for any other character is what ends the digit loop in ParseSettingValue.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Always ten characters, so the buffer has room to spare. Negative values survive the round trip:
// -1 is written as "0xffffffff", which ParseSettingValue turns back into -1.
qelib::TString FormatValue(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<uint32_t>(value));
  return text;
}

}  // namespace

int32_t ParseSettingValue(const qelib::TString& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967297" gives 1. The
  // sign is applied at the end, so "-0x10" gives -16.
  uint32_t value = 0;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    for (i += 2; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
      value = value * 16 + static_cast<uint32_t>(HexDigit(text[i]));
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    }
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// Every row has at least one field, even for a blank line, whose single field is empty; Lookup and
// Store rely on this when they read fields[0]. A line "a = b = c" gives the fields "a", "b" and
// "c".
std::vector<TSettingsLine> ParseSettingsText(const qelib::TString& text) {
  std::vector<TSettingsLine> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a line break. Start then moves past the end of the text, which stops
    // the loop.
    if (end == qelib::TString::npos) end = text.size();
    qelib::TString line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (!line.empty() && line[0] == '#') continue;
    std::vector<qelib::TString> fields;
    size_t fieldStart = 0;
    for (size_t eq = line.find('='); eq != qelib::TString::npos; eq = line.find('=', fieldStart)) {
      fields.push_back(Trim(line.substr(fieldStart, eq - fieldStart)));
      fieldStart = eq + 1;
    }
    fields.push_back(Trim(line.substr(fieldStart)));
    // The fields are copies, so the line can be moved into the row after them; Save needs it
    // unchanged, blanks included.
    rows.push_back({std::move(fields), std::move(line)});
  }
  return rows;
}

TSettings::TSettings() { Load(); }

// The flag has to be set before Load runs, since Load consults it to decide whether to read the
// file.
TSettings::TSettings(std::filesystem::path settingsFile) : persistent(true), file(std::move(settingsFile)) {
  Load();
}

// Harmless for a non-persistent record, because Save returns at once for it.
TSettings::~TSettings() {
  if (!savedAtExit) Save();
}

bool TSettings::SaveAtExit() {
  // Set before the attempt, so a save that fails here is not tried again by the destructor.
  savedAtExit = true;
  return Save();
}

// Leaves the table empty when there is no file, and also when the file is unreadable or holds a
// zero byte. Load then falls back to the defaults, and Save starts from a blank base.
void TSettings::ReadFileTable() {
  fileTable.clear();
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return;
  // A file with a zero byte is no settings text (a damaged or foreign file).
  const std::optional<files::TBytes> bytes = files::ReadRealFileAll(file);
  if (bytes && std::find(bytes->begin(), bytes->end(), 0) == bytes->end()) {
    fileTable = ParseSettingsText(qelib::TString(bytes->begin(), bytes->end()));
    return;
  }
  // Once the bad file is renamed, its name is free and saving may create a new one; if the rename
  // failed, Save must refuse.
  writable = SetAsideUnreadableFile();
}

bool TSettings::SetAsideUnreadableFile() {
  std::filesystem::path aside = file;
  // Appends to the file name itself, where "/=" would add a path component: "menu.inf" becomes
  // "menu.inf.unreadable" in the same folder.
  aside += kUnreadableSuffix;
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  if (error) {
    std::fprintf(stderr, "orv: the settings file %s cannot be read, nor moved aside (%s); it is left alone\n",
                 file.c_str(), error.message().c_str());
    return false;
  }
  std::fprintf(stderr,
               "orv: the settings file %s cannot be read; it is kept as %s and the defaults are used\n",
               file.c_str(), aside.c_str());
  return true;
}

// The first row with the key wins. A key without "=" counts as absent, while "key=" yields an
// empty value. The pointer refers into fileTable and must not be kept across a change to it.
const qelib::TString* TSettings::Lookup(const qelib::TString& key) const {
  for (const TSettingsLine& row : fileTable) {
    if (row.fields[0] == key) return row.fields.size() > 1 ? &row.fields[1] : nullptr;
  }
  return nullptr;
}

// Changes the first matching row, the same one Lookup reads, so the key keeps its place in the
// file. A key not yet there is appended, which puts new keys in save order.
void TSettings::Store(const qelib::TString& key, const qelib::TString& value) {
  for (TSettingsLine& row : fileTable) {
    if (row.fields[0] != key) continue;
    row.fields = {key, value};
    row.stored = true;
    return;
  }
  fileTable.push_back({{key, value}, {}, true});
}

// Sets every member in kKeys, whether from the file or from a fallback, and so also serves as the
// initialiser for both constructors.
void TSettings::Load() {
  fileTable.clear();
  if (persistent) ReadFileTable();
  for (const TKey& key : kKeys) {
    const qelib::TString* text = persistent ? Lookup(key.name) : nullptr;
    const int32_t fallback = persistent ? key.defaultValue : key.factoryValue;
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(this->*member)>;
          if constexpr (std::is_same_v<T, qelib::TString>) {
            // The engine's own names are empty until chosen.
            this->*member = text ? *text : qelib::TString(key.own ? "" : kDefaultFontName);
          } else {
            const int32_t value = text ? ParseSettingValue(*text) : fallback;
            // A bool is true for any number but 0, so "2" reads as true.
            this->*member = static_cast<T>(std::is_same_v<T, bool> ? value != 0 : value);
          }
        },
        key.field);
  }
  // Runs after all values are in, so unreadable numbers are caught as well: a TextSocketPort of
  // "abc" parses as 0 and becomes 1, and a SoundVolume of 9 becomes 4.
  for (const TRange& range : kRanges)
    this->*range.field = std::clamp(this->*range.field, range.lowest, range.highest);
}

// The index is a position in kKeys. Bools take the same hexadecimal form as integers, so true
// becomes "0x00000001".
qelib::TString TSettings::FormattedValue(size_t index) const {
  return std::visit(
      [&](auto member) -> qelib::TString {
        using T = std::remove_cvref_t<decltype(this->*member)>;
        if constexpr (std::is_same_v<T, qelib::TString>) {
          return this->*member;
        } else {
          return FormatValue(static_cast<int32_t>(this->*member));
        }
      },
      kKeys[index].field);
}

bool TSettings::Written(size_t index) const {
  const TKey& key = kKeys[index];
  // A key already in the file must be written even at its default. If TextSize goes from 150 back
  // to 100, skipping it would leave the old 150 in the file to be loaded next time.
  if (!key.own || Lookup(key.name) != nullptr) return true;
  return std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(this->*member)>;
        if constexpr (std::is_same_v<T, qelib::TString>) {
          return !(this->*member).empty();
        } else {
          return static_cast<int32_t>(this->*member) != key.defaultValue;
        }
      },
      key.field);
}

// Judges the engine's own keys by fileTable as last read, without looking at the disk again.
qelib::TString TSettings::Describe() const {
  qelib::TString text;
  for (size_t index : SaveOrder()) {
    if (Written(index)) text += qelib::TString(kKeys[index].name) + "=" + FormattedValue(index) + "\n";
  }
  return text;
}

bool TSettings::Save() {
  if (!persistent) return true;
  // Picks up edits made to the file since Load, though a setting stored below replaces any edit to
  // its own key. This call can also clear writable, so the test has to follow it.
  ReadFileTable();
  if (!writable) return false;
  for (size_t index : SaveOrder()) {
    if (Written(index)) Store(kKeys[index].name, FormattedValue(index));
  }
  qelib::TString text;
  for (const TSettingsLine& row : fileTable) {
    // A stored row is rebuilt as "key=value" without blanks around the sign; any other row goes
    // out as its original text.
    text += row.stored ? row.fields[0] + "=" + row.fields[1] : row.text;
    text += "\r\n";
  }
  // The write goes through a temporary file, so the previous settings
  // survive a failed one.
  if (!files::WriteRealFileAll(file, text.data(), text.size())) {
    std::fprintf(stderr, "orv: cannot write the settings file %s; the previous one is kept\n", file.c_str());
    return false;
  }
  return true;
}

void TSettings::CopyFrom(const TSettings& other) {
  for (const TKey& key : kKeys) {
    // One member pointer is applied to both records, so the two sides have the same type whichever
    // alternative the key holds.
    std::visit([&](auto member) { this->*member = other.*member; }, key.field);
  }
}

// Compares only the settings in kKeys, so a persistent record and a plain copy of it can be equal.
bool TSettings::Equals(const TSettings& other) const {
  for (const TKey& key : kKeys) {
    const bool same = std::visit([&](auto member) { return this->*member == other.*member; }, key.field);
    if (!same) return false;
  }
  return true;
}
