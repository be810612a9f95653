#pragma once
// All user options in one record. One persistent instance reads "menu.inf" at
// start and writes it back when destroyed at exit; every other instance is a
// non-persistent copy (the frame loop's snapshot, the interpreter's previous
// settings, the factory defaults of the configuration screen).
#include <cstdint>
#include <filesystem>
#include <vector>

#include "qelib/tstring.h"

constexpr const char* kSettingsFileName = "menu.inf";
// The font the game asks for when the player chose none. It is a name, not an
// installed family: the glyph rasteriser maps it to the system's Japanese
// gothic face.
constexpr const char* kDefaultFontName = "MS Gothic";
// Appended to the name of a settings file that cannot be read when it is set
// aside.
constexpr const char* kUnreadableSuffix = ".unreadable";
// Bounds of the window settings a hand-edited file may ask for.
constexpr int32_t kLargestWindowSide = 16384;
constexpr int32_t kLargestDisplayIndex = 63;
// The port reading tools (texthooker pages) connect to by default.
constexpr int32_t kDefaultTextSocketPort = 6677;
// The text size in percent: the game's own, and the largest.
constexpr int32_t kDefaultTextSize = 100;
constexpr int32_t kLargestTextSize = 200;

// One line of the settings file: its fields, split at every "=" and trimmed,
// and the line as it stood. A line is written back as it stood unless the
// program stores a value under its key.
struct TSettingsLine {
  std::vector<qelib::TString> fields;
  qelib::TString text;
  bool stored = false;
};

class TSettings {
public:
  // A non-persistent record holding the factory defaults.
  TSettings();
  // The persistent record: loads the file now and saves it on destruction
  // unless SaveAtExit did.
  explicit TSettings(std::filesystem::path file);
  ~TSettings();
  TSettings(const TSettings&) = delete;
  TSettings& operator=(const TSettings&) = delete;

  // Reads the file (persistent record only). A file that cannot be read, or
  // is no text, is set aside as "<file>.unreadable" with a message on stderr
  // and the defaults are used, so the player's old settings are not lost.
  void Load();
  // Writes the file (persistent record only). The current file content is
  // the base, so lines the program does not know survive as they stood. The
  // file is written under a temporary name and renamed into place, so an
  // interrupted write never leaves a damaged settings file; a write that
  // fails is reported on stderr and returns false.
  bool Save();
  // The save at the end of a normal run; the destructor then saves no more.
  bool SaveAtExit();
  // Copies every setting, not the persistence or the file table.
  void CopyFrom(const TSettings& other);
  bool Equals(const TSettings& other) const;
  // Every setting as "key=value" lines in save order, as the file writes them.
  qelib::TString Describe() const;

  // The setters of the menu commands.
  void Toggle(bool TSettings::*setting) { this->*setting = !(this->*setting); }
  void FlipLeftClickBit(int bit) { LeftClick ^= 1 << bit; }
  void FlipCVListBit(int bit) { CVList ^= 1 << bit; }

  bool persistent = false;
  std::vector<TSettingsLine> fileTable;

  bool FullScreenMode;
  int32_t ScreenResolution;
  int32_t DesktopScreenWidth;
  int32_t DesktopScreenHeight;
  int32_t FrameOpacity;
  bool SoundEnable;
  bool MusicEnable;
  bool VoiceEnable;
  bool SoundEffectEnable;
  bool MovieSoundEnable;
  bool SystemSoundEnable;
  int32_t FontSpeed;
  int32_t TextPageSpeed;
  int32_t TextColorNormal;
  int32_t TextColorNewText;
  int32_t TextColorBackground;
  qelib::TString FontName;
  int32_t FontWidth;
  int32_t FontDecoration;
  int32_t SoundVolume;
  int32_t MusicVolume;
  int32_t VoiceVolume;
  int32_t EffectVolume;
  int32_t MovieVolume;
  int32_t SystemVolume;
  int32_t TimerSelect;
  int32_t SkipMode;
  int32_t SkipSpeed;
  int32_t LeftClick;
  int32_t RightClick;
  int32_t MiddleClick;
  int32_t WheelDown;
  bool TextWindow;
  bool AutoSave;
  bool AutoSaveIntoZap;
  bool SASave;
  bool AutoMode;
  bool Skip;
  bool LogMode;
  bool SystemMenu;
  bool NoWipe;
  bool NoEffect;
  bool OLSync;
  bool NoFadein;
  bool NoVoiceStop;
  int32_t SoundBuffer;
  bool UseOverlappedRead;
  bool CursorInvisibleInMovie;
  bool UseDirectDraw;
  bool UseCursor1;
  bool UseCursor2;
  bool AutoCursor;
  bool CtrlSkip;
  int32_t CursorMode;
  bool NoConfirmDialog;
  int32_t CVList;
  bool PlaySubVoice;
  bool PlaySubEnv;
  int32_t CGMode;
  // The engine's own settings, kept in keys beside the game's.
  // The window's picture area when it is none of the four ScreenResolution
  // sizes (the player resized the window); 0 x 0 otherwise.
  int32_t WindowWidth;
  int32_t WindowHeight;
  // How the picture is scaled into the window: 0 sharp, 1 smooth, 2 integer
  // multiples only.
  int32_t ScaleFilter;
  // The colour around the picture, 0xRRGGBB.
  int32_t BarColor;
  // The monitor the window goes full screen on (SDL's display index).
  int32_t FullScreenDisplay;
  // Every new page goes to the clipboard as it starts.
  bool CopyEveryPage;
  // The local WebSocket for reading tools runs, on this port.
  bool TextSocket;
  int32_t TextSocketPort;
  // Unvoiced pages, choice rows and buttons are read aloud.
  bool SelfVoicing;
  // The size of the message text, names, choice rows and backlog, in
  // percent (100 … 200).
  int32_t TextSize;
  // The message window, choice rows and backlog drawn opaque with white,
  // outlined text.
  bool HighContrast;
  // The family that languages other than Japanese are drawn in; empty for
  // the installed font that best covers each language.
  qelib::TString ProportionalFont;
  // While a translation is played, reading tools get the original text.
  bool TextOutOriginal;

private:
  void ReadFileTable();
  // Moves a file that cannot be read out of the way; false when it had to stay.
  bool SetAsideUnreadableFile();
  qelib::TString FormattedValue(size_t index) const;
  // Whether the key goes into the file: always for the game's keys, for the
  // engine's own only when set or already there.
  bool Written(size_t index) const;
  const qelib::TString* Lookup(const qelib::TString& key) const;
  void Store(const qelib::TString& key, const qelib::TString& value);

  std::filesystem::path file;
  // False when an unreadable file could not be set aside: it is then never
  // written over.
  bool writable = true;
  bool savedAtExit = false;
};

// Parses a settings value: an optional sign, then "0x" or "0X" and hex digits
// or decimal digits, stopping at the first other character; no digit gives 0.
// The result is truncated to 32 bits.
int32_t ParseSettingValue(const qelib::TString& text);

// Splits settings-file text into lines of trimmed fields; "#" lines are left
// out and a trailing empty piece after the last line break is dropped.
std::vector<TSettingsLine> ParseSettingsText(const qelib::TString& text);
