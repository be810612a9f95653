/*
 * Builds one table that ties command ids to members of the settings record, then runs both the
 * menu commands and the check marks from it. RegisterSettingCommands gives the router a handler
 * for each row; when one fires, Apply changes the setting, and AfterApply then adjusts dependent
 * settings and asks for new fonts. SettingItemChecked reads the same rows the other way, from
 * setting to check mark. The table is built on first use and stays in place, because the handlers
 * keep references to its rows.
 */
#include "shell/settingcommands.h"

#include <array>
#include <vector>

#include "resources/commandids.h"

namespace {

using TKind = TSettingItem::TKind;

constexpr int32_t kVolumeSteps = 5;
constexpr int32_t kCharacterVoiceItems = 4;
constexpr int32_t kScaleFilterCount = 3;
// The text sizes of the menu items, in percent.
constexpr std::array<int32_t, 5> kTextSizeSteps = {kDefaultTextSize, 125, 150, 175, kLargestTextSize};

TSettingItem Toggle(int32_t id, bool TSettings::*flag) { return {id, TKind::Toggle, flag}; }

TSettingItem Value(int32_t id, int32_t TSettings::*number, int32_t value) {
  return {id, TKind::Value, nullptr, number, value};
}

// value holds the bit's index here, not a mask: 0 stands for the lowest bit.
TSettingItem Bit(int32_t id, int32_t TSettings::*number, int32_t bit) {
  return {id, TKind::Bit, nullptr, number, bit};
}

// Items first … first + count - 1 set the values 0 … count - 1.
void AddSequence(std::vector<TSettingItem>& rows, int32_t first, int32_t count, int32_t TSettings::*number) {
  for (int32_t value = 0; value < count; ++value) rows.push_back(Value(first + value, number, value));
}

// The volume items list the loudest level (0) first; all but the master
// volume have their ids in that order.
void AddVolumeLevels(std::vector<TSettingItem>& rows, int32_t first, int32_t TSettings::*number) {
  // Ids run against values: with five steps, first + 4 sets 0 and first sets 4.
  for (int32_t value = 0; value < kVolumeSteps; ++value)
    rows.push_back(Value(first + kVolumeSteps - 1 - value, number, value));
}

// Value rows that name the same member act as a group: choosing one overwrites the number, which
// unchecks the row that matched before.
std::vector<TSettingItem> MakeRows() {
  std::vector<TSettingItem> rows = {
      Toggle(cmd::kNoWipe, &TSettings::NoWipe),
      Toggle(cmd::kNoEffect, &TSettings::NoEffect),
      Toggle(cmd::kOLSync, &TSettings::OLSync),
      Toggle(cmd::kUseDirectDraw, &TSettings::UseDirectDraw),
      Toggle(cmd::kSoundEnable, &TSettings::SoundEnable),
      Toggle(cmd::kMusicEnable, &TSettings::MusicEnable),
      Toggle(cmd::kSoundEffectEnable, &TSettings::SoundEffectEnable),
      Toggle(cmd::kVoiceEnable, &TSettings::VoiceEnable),
      Toggle(cmd::kNoVoiceStop, &TSettings::NoVoiceStop),
      Toggle(cmd::kCtrlSkip, &TSettings::CtrlSkip),
      {cmd::kTextWindow, TKind::InvertedToggle, &TSettings::TextWindow},
      Toggle(cmd::kSkip, &TSettings::Skip),
      Toggle(cmd::kLogMode, &TSettings::LogMode),
      Toggle(cmd::kNoConfirmDialog, &TSettings::NoConfirmDialog),
      Toggle(cmd::kAutoSave, &TSettings::AutoSave),
      Toggle(cmd::kCopyEveryPage, &TSettings::CopyEveryPage),
      Toggle(cmd::kTextSocket, &TSettings::TextSocket),
      Toggle(cmd::kSelfVoicing, &TSettings::SelfVoicing),
      Toggle(cmd::kHighContrast, &TSettings::HighContrast),
      Toggle(cmd::kAutoMode, &TSettings::AutoMode),
      Value(cmd::kFontWidthNormal, &TSettings::FontWidth, 0),
      Value(cmd::kFontWidthBold, &TSettings::FontWidth, 1),
      Value(cmd::kDecorationNone, &TSettings::FontDecoration, 0),
      Value(cmd::kDecorationShadow, &TSettings::FontDecoration, 1),
      Value(cmd::kDecorationFrame, &TSettings::FontDecoration, 2),
      Value(cmd::kSkipModeAuto, &TSettings::SkipMode, 0),
      Value(cmd::kSkipModeAll, &TSettings::SkipMode, 1),
      Value(cmd::kSkipModeUnread, &TSettings::SkipMode, 2),
      Value(cmd::kSkipSpeedNone, &TSettings::SkipSpeed, 0),
      Value(cmd::kSkipSpeedFastest, &TSettings::SkipSpeed, 1),
      Value(cmd::kSkipSpeedNormal, &TSettings::SkipSpeed, 2),
      Value(cmd::kRightClickHide, &TSettings::RightClick, 0),
      Value(cmd::kRightClickSkip, &TSettings::RightClick, 1),
      Value(cmd::kRightClickLog, &TSettings::RightClick, 2),
      Value(cmd::kRightClickQuickSave, &TSettings::RightClick, 3),
      Value(cmd::kRightClickQuickLoad, &TSettings::RightClick, 4),
      Value(cmd::kRightClickVoiceReplay, &TSettings::RightClick, 5),
      Value(cmd::kMiddleClickVoiceReplay, &TSettings::MiddleClick, 0),
      Value(cmd::kMiddleClickLog, &TSettings::MiddleClick, 1),
      Value(cmd::kWheelDownNothing, &TSettings::WheelDown, 0),
      Value(cmd::kWheelDownNext, &TSettings::WheelDown, 1),
      Value(cmd::kWheelDownLog, &TSettings::WheelDown, 2),
      Bit(cmd::kLeftClickCancelsAuto, &TSettings::LeftClick, 0),
      Bit(cmd::kLeftClickCancelsLog, &TSettings::LeftClick, 1),
  };
  AddSequence(rows, cmd::kFrameOpacityFirst, 3, &TSettings::FrameOpacity);
  AddSequence(rows, cmd::kScaleFilterFirst, kScaleFilterCount, &TSettings::ScaleFilter);
  AddSequence(rows, cmd::kFontSpeedFirst, 4, &TSettings::FontSpeed);
  AddSequence(rows, cmd::kTextPageSpeedFirst, 4, &TSettings::TextPageSpeed);
  AddSequence(rows, cmd::kSoundBufferFirst, 3, &TSettings::SoundBuffer);
  // The master volume's ids rise with its values, so it does not take the reversed mapping of the
  // three below.
  AddSequence(rows, cmd::kSoundVolumeFirst, kVolumeSteps, &TSettings::SoundVolume);
  AddVolumeLevels(rows, cmd::kMusicVolumeFirst, &TSettings::MusicVolume);
  AddVolumeLevels(rows, cmd::kEffectVolumeFirst, &TSettings::EffectVolume);
  AddVolumeLevels(rows, cmd::kVoiceVolumeFirst, &TSettings::VoiceVolume);
  // The row stores the percentage, not the step: the second item, kTextSizeFirst + 1, assigns 125.
  for (size_t step = 0; step < kTextSizeSteps.size(); ++step)
    rows.push_back(Value(cmd::kTextSizeFirst + int32_t(step), &TSettings::TextSize, kTextSizeSteps[step]));
  for (int32_t bit = 0; bit < kCharacterVoiceItems; ++bit)
    rows.push_back(Bit(cmd::kCharacterVoiceFirst + bit, &TSettings::CVList, bit));
  return rows;
}

// InvertedToggle flips the flag just as Toggle does; the inversion matters only in
// SettingItemChecked.
void Apply(const TSettingItem& item, TSettings& settings) {
  switch (item.kind) {
    case TKind::Toggle:
    case TKind::InvertedToggle:
      settings.Toggle(item.flag);
      break;
    case TKind::Value:
      settings.*item.number = item.value;
      break;
    case TKind::Bit:
      // XOR leaves the other bits alone: with value 1 the mask is 2, so a number of 1 becomes 3,
      // and 1 again at the next choice.
      settings.*item.number ^= 1 << item.value;
      break;
  }
}

// The settings that pull others along: skipping shows the message window,
// and giving up Ctrl-skipping ends a skip that Ctrl started.
void AfterApply(const TSettingItem& item, TSettings& settings, const std::function<void()>& fontsChanged) {
  // Apply has run already, so these tests see the new state: switching Skip on shows the text
  // window, while switching it off leaves the window as it is.
  if (item.id == cmd::kSkip && settings.Skip) settings.TextWindow = true;
  if (item.id == cmd::kCtrlSkip && !settings.CtrlSkip && settings.Skip) settings.Skip = false;
  // Rows leave the member pointer they do not use null, so number and flag can both be compared
  // whatever the kind. Choosing the value already set also counts as a change here.
  const bool glyphsChange = item.number == &TSettings::FontWidth ||
                            item.number == &TSettings::FontDecoration ||
                            item.number == &TSettings::TextSize || item.flag == &TSettings::HighContrast;
  if (glyphsChange && fontsChanged) fontsChanged();
}

}  // namespace

std::span<const TSettingItem> SettingItems() {
  // Initialised once, at the first call, and not modified afterwards, so pointers and references
  // to the rows stay valid while the program runs.
  static const std::vector<TSettingItem> rows = MakeRows();
  return rows;
}

const TSettingItem* FindSettingItem(int32_t id) {
  for (const TSettingItem& item : SettingItems()) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

bool SettingItemChecked(const TSettingItem& item, const TSettings& settings) {
  switch (item.kind) {
    case TKind::Toggle:
      return settings.*item.flag;
    case TKind::InvertedToggle:
      return !(settings.*item.flag);
    case TKind::Value:
      // When the number matches no row of its group, none of them is checked.
      return settings.*item.number == item.value;
    case TKind::Bit:
      // The shift binds tighter than &: for a number of 6 and value 1, 6 >> 1 is 3 and 3 & 1 is 1,
      // so the item is checked.
      return (settings.*item.number >> item.value & 1) != 0;
  }
  return false;
}

void RegisterSettingCommands(TCommandRouter& router, TSettings& settings,
                             std::function<void()> fontsChanged) {
  for (const TSettingItem& item : SettingItems()) {
    // item can be captured by reference because the table outlives this loop. settings is captured
    // the same way and must outlive the registered commands; fontsChanged is copied into each
    // handler and may be empty.
    router.Register(item.id, [&item, &settings, fontsChanged] {
      Apply(item, settings);
      AfterApply(item, settings, fontsChanged);
    });
  }
}
