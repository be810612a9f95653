#pragma once
// Every command id of the menu bar, its dynamic popups and the accelerators,
// named once. Menus, accelerators, the window bar and automation's "command"
// verb all speak these ids to the one command router.
#include <cstdint>

namespace cmd {

// Game
constexpr int32_t kReturnToTitle = 40129;
constexpr int32_t kSaveMenu = 42200;
constexpr int32_t kLoadMenu = 42400;
constexpr int32_t kQuickSave = 40033;
constexpr int32_t kQuickLoadFirst = 40141;  // … 40150, the newest first
constexpr int32_t kQuickLoadCount = 10;
constexpr int32_t kCapture = 40194;
constexpr int32_t kOpenSaveFolder = 43006;
constexpr int32_t kExit = 40001;
constexpr int32_t kAbout = 40008;
// Save and load items of the dynamic popups: one per slot 0 … 59.
constexpr int32_t kSaveSlotFirst = 42201;
constexpr int32_t kLoadSlotFirst = 42401;
constexpr int32_t kSlotItems = 60;

// Display
constexpr int32_t kFullScreen = 40004;
constexpr int32_t kResolutionFirst = 43002;    // … 43005: 1280x720, 1024x576, 800x450, 640x360
constexpr int32_t kFrameOpacityFirst = 40204;  // … 40206: 100 %, 50 %, 0 %
constexpr int32_t kNoWipe = 40130;
constexpr int32_t kNoEffect = 40132;
constexpr int32_t kOLSync = 40196;
constexpr int32_t kUseDirectDraw = 40195;
constexpr int32_t kScaleFilterFirst = 43100;  // … 43102: sharp, smooth, integer multiples

// Text
constexpr int32_t kFontSpeedFirst = 40010;      // … 40013
constexpr int32_t kTextPageSpeedFirst = 42058;  // … 42061
constexpr int32_t kFontMenu = 40188;
constexpr int32_t kFontFirst = 16384;  // one item per installed Japanese family
constexpr int32_t kFontWidthNormal = 40190;
constexpr int32_t kFontWidthBold = 40191;
constexpr int32_t kDecorationNone = 40241;
constexpr int32_t kDecorationShadow = 40242;
constexpr int32_t kDecorationFrame = 40243;

// Sound
constexpr int32_t kSoundEnable = 40229;
constexpr int32_t kMusicEnable = 40005;
constexpr int32_t kSoundEffectEnable = 40007;
constexpr int32_t kVoiceEnable = 40006;
constexpr int32_t kSoundVolumeFirst = 40230;   // … 40234 set 0 … 4
constexpr int32_t kMusicVolumeFirst = 40104;   // … 40108 set 4 … 0
constexpr int32_t kEffectVolumeFirst = 40114;  // … 40118 set 4 … 0
constexpr int32_t kVoiceVolumeFirst = 40109;   // … 40113 set 4 … 0
constexpr int32_t kSoundBufferFirst = 40133;   // … 40135
constexpr int32_t kNextStartNote = 40193;
constexpr int32_t kNoVoiceStop = 40192;
constexpr int32_t kCharacterVoiceMenu = 42057;
constexpr int32_t kCharacterVoiceFirst = 40220;  // … 40223

// Play
constexpr int32_t kSkipModeAuto = 40197;
constexpr int32_t kSkipModeAll = 40068;
constexpr int32_t kSkipModeUnread = 40067;
constexpr int32_t kSkipSpeedNone = 40212;
constexpr int32_t kSkipSpeedFastest = 40057;
constexpr int32_t kSkipSpeedNormal = 40058;
constexpr int32_t kLeftClickCancelsAuto = 40228;
constexpr int32_t kLeftClickCancelsLog = 40237;
constexpr int32_t kRightClickHide = 40065;  // with 40061 … 40064 and 40210 below
constexpr int32_t kRightClickSkip = 40061;
constexpr int32_t kRightClickLog = 40062;
constexpr int32_t kRightClickQuickSave = 40063;
constexpr int32_t kRightClickQuickLoad = 40064;
constexpr int32_t kRightClickVoiceReplay = 40210;
constexpr int32_t kMiddleClickVoiceReplay = 40214;
constexpr int32_t kMiddleClickLog = 40215;
constexpr int32_t kWheelDownNothing = 40207;
constexpr int32_t kWheelDownNext = 40208;
constexpr int32_t kWheelDownLog = 40209;
constexpr int32_t kCtrlSkip = 40075;
constexpr int32_t kTextWindow = 40069;
constexpr int32_t kSkip = 40071;
constexpr int32_t kLogMode = 40072;
constexpr int32_t kNoConfirmDialog = 42062;
constexpr int32_t kAutoSave = 40186;
constexpr int32_t kAutoMode = 40070;

// Text out: the page to the clipboard, every new page to the clipboard,
// every new page to the reading tools' local WebSocket.
constexpr int32_t kCopyPage = 43111;
constexpr int32_t kCopyEveryPage = 43112;
constexpr int32_t kTextSocket = 43113;

// Reading: the text size (100, 125, 150, 175, 200 %) and high contrast.
constexpr int32_t kTextSizeFirst = 43130;  // … 43134
constexpr int32_t kHighContrast = 43135;

// Self-voicing on and off.
constexpr int32_t kSelfVoicing = 43120;

// Gamepad and keyboard: the configuration screen, the menu bar opened for
// the arrow keys, the dialog that binds keys and buttons.
constexpr int32_t kOpenConfiguration = 43150;
constexpr int32_t kOpenMenuBar = 43151;
constexpr int32_t kKeyBindings = 43152;

// The language played: the popup, then its items, the game's own language
// first and one per translation found.
constexpr int32_t kLanguageMenu = 43160;
constexpr int32_t kLanguageFirst = 43161;  // … 43169
constexpr int32_t kLanguageItems = 9;

// Items removed from the menu when the window is created.
constexpr int32_t kSubSound = 42402;
constexpr int32_t kAutoCursor = 40074;
constexpr int32_t kCgModeSelect = 43007;

}  // namespace cmd
