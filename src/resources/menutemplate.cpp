/*
 * Builds the tree of the menu bar from nested function calls. MenuTemplate asks one builder for
 * each top-level popup except the help popup, which it puts together itself. The builders nest
 * their entries with small helpers that rest on the two public building blocks, MenuItem and
 * MenuPopup. No state is kept, so each call yields a new tree that the caller may change freely.
 * Display order is simply the order of the lists.
 */
#include "resources/menutemplate.h"

#include <cstdio>
#include <utility>

#include "resources/commandids.h"

namespace {

using platform::TMenuItem;

// Each volume group in cmd has this many consecutive ids. SoundMenu also uses the number to find
// the last id of a group, so it must change together with the ids and the texts.
constexpr int32_t kVolumeLevels = 5;
constexpr const char* kVolumeTexts[kVolumeLevels] = {"(&1)", "(&2)", "(&3)", "(&4)", "(&5)"};

TMenuItem Item(int32_t id, const char* text) { return MenuItem(id, text); }

// For entries that are shown but cannot be chosen, such as the note under the sound buffer sizes.
TMenuItem Grayed(int32_t id, const char* text) {
  TMenuItem item = MenuItem(id, text);
  item.grayed = true;
  return item;
}

// Only the flag is set; id and text keep the defaults of TMenuItem.
TMenuItem Separator() {
  TMenuItem item;
  item.separator = true;
  return item;
}

TMenuItem Popup(const char* text, std::vector<TMenuItem> children) {
  return MenuPopup(text, std::move(children));
}

// "(&1)" is the loudest level; the ids run up or down from its id.
TMenuItem VolumePopup(const char* text, int32_t loudestId, int32_t step) {
  std::vector<TMenuItem> levels;
  // With loudestId 40104 and step 1 the ids run 40104, 40105 … 40108. With loudestId 40234 and
  // step -1 they run 40234, 40233 … 40230. Either way the first entry is volume 4 and the last is
  // volume 0.
  for (int32_t level = 0; level < kVolumeLevels; ++level)
    levels.push_back(Item(loudestId + level * step, kVolumeTexts[level]));
  return Popup(text, std::move(levels));
}

// Ten items "01" … "10"; their captions come from the quick-save files.
TMenuItem QuickLoadPopup() {
  std::vector<TMenuItem> slots;
  for (int32_t i = 0; i < cmd::kQuickLoadCount; ++i) {
    // Two digits and the terminating zero need three bytes, so eight are ample for 01 to 10.
    char number[8];
    std::snprintf(number, sizeof number, "%02d", i + 1);
    // i = 0 gives "01" with id 40141, the newest save, and i = 9 gives "10" with id 40150.
    slots.push_back(Item(cmd::kQuickLoadFirst + i, number));
  }
  return Popup("クイックロード(&U)", std::move(slots));
}

// Four items setting one speed: no wait, fast, normal, slow.
TMenuItem SpeedPopup(const char* text, int32_t first) {
  // The four ids must be consecutive from first: 40010 gives 40010 to 40013. Both speed settings
  // share this order, so inserting an entry here shifts the meaning of the ids in both.
  return Popup(text, {Item(first, "ウェイト無し(&N)"), Item(first + 1, "速い(&F)"),
                      Item(first + 2, "普通(&M)"), Item(first + 3, "遅い(&L)")});
}

// The text sizes, 100 % to 200 % in steps of 25.
std::vector<TMenuItem> TextSizeItems() {
  // The position in the list is the offset from kTextSizeFirst, and each step adds 25 %: offset 3
  // is 100 + 3 x 25 = 175 %.
  return {Item(cmd::kTextSizeFirst, "100%(&1)"), Item(cmd::kTextSizeFirst + 1, "125%(&2)"),
          Item(cmd::kTextSizeFirst + 2, "150%(&3)"), Item(cmd::kTextSizeFirst + 3, "175%(&4)"),
          Item(cmd::kTextSizeFirst + 4, "200%(&5)")};
}

// The text after a tab only displays a shortcut. The key itself is matched by AcceleratorCommand,
// so a changed shortcut has to be edited in both places. The save and load entries are plain items
// whose ids mark where the run-time popups belong.
TMenuItem GameMenu() {
  return Popup("ゲーム(&G)", {Item(cmd::kReturnToTitle, "タイトル画面に戻る(&R)"), Separator(),
                              Item(cmd::kSaveMenu, kSaveMenuText), Item(cmd::kLoadMenu, kLoadMenuText),
                              Item(cmd::kQuickSave, "クイックセーブ(&Q)\tCtrl+S"), QuickLoadPopup(),
                              Separator(), Item(cmd::kCapture, "画面キャプチャ(&C)\tCtrl+C"),
                              Item(cmd::kCopyPage, "テキストをコピー(&T)\tCtrl+Shift+C"),
                              Item(cmd::kOpenSaveFolder, "セーブデータフォルダを開く(&E)"), Separator(),
                              Item(cmd::kExit, "終了(&X)")});
}

// The ampersand marks the mnemonic letter. In 1024x576 it stands before the 4 because 1280x720
// already uses the 1. The resolution, scaling and opacity entries are offsets from a first id, so
// their order here must follow the order given in cmd.
TMenuItem DisplayMenu() {
  return Popup(
      "画面(&D)",
      {Item(cmd::kFullScreen, "フルスクリーン(&F)\tAlt+Enter"), Separator(),
       Item(cmd::kResolutionFirst, "&1280x720"), Item(cmd::kResolutionFirst + 1, "102&4x576"),
       Item(cmd::kResolutionFirst + 2, "&800x450"), Item(cmd::kResolutionFirst + 3, "&640x360"),
       Popup("拡大縮小の方法(&S)",
             {Item(cmd::kScaleFilterFirst, "くっきり(&S)"), Item(cmd::kScaleFilterFirst + 1, "なめらか(&M)"),
              Item(cmd::kScaleFilterFirst + 2, "整数倍のみ(&I)")}),
       Separator(),
       Popup("テキスト枠の濃さ",
             {Item(cmd::kFrameOpacityFirst, "&100%"), Item(cmd::kFrameOpacityFirst + 1, "&50%"),
              Item(cmd::kFrameOpacityFirst + 2, "&0%")}),
       Item(cmd::kNoWipe, "トランジションを行なわない(&W)"), Item(cmd::kNoEffect, "特殊効果を使わない(&E)"),
       Item(cmd::kOLSync, "OL トランジションの終了を待つ"), Separator(),
       Item(cmd::kUseDirectDraw, "最終転送にDirectDrawを使う(&D) <変更後再起動が必要>")});
}

// Both speed popups come from SpeedPopup and differ only in their first id. The font and language
// entries are single items holding the place of popups whose contents depend on what is installed
// or found. Self-voicing shows a bare V, matching its accelerator row without modifiers.
TMenuItem TextMenu() {
  return Popup("テキスト(&T)",
               {SpeedPopup("メッセージ速度(&S)", cmd::kFontSpeedFirst),
                SpeedPopup("オートモード改ページ速度(&P)", cmd::kTextPageSpeedFirst), Separator(),
                Item(cmd::kFontMenu, kFontMenuText),
                Popup("文字の太さ(&B)",
                      {Item(cmd::kFontWidthNormal, "通常(&N)"), Item(cmd::kFontWidthBold, "太め(&B)")}),
                Popup("文字の装飾(&D)",
                      {Item(cmd::kDecorationNone, "無し(&N)"), Item(cmd::kDecorationShadow, "影(&S)"),
                       Item(cmd::kDecorationFrame, "枠(&F)")}),
                Separator(), Item(cmd::kCopyEveryPage, "新しいテキストを毎回コピーする(&C)"),
                Item(cmd::kTextSocket, "テキストを読み取りツールに送る(&W)"),
                Item(cmd::kSelfVoicing, "テキストを読み上げる(&V)\tV"), Separator(),
                Popup("文字の大きさ(&Z)", TextSizeItems()), Item(cmd::kHighContrast, "ハイコントラスト(&H)"),
                Separator(), Item(cmd::kLanguageMenu, kLanguageMenuText)});
}

TMenuItem SoundMenu() {
  // The overall volume counts its ids upwards from silent to loud, while music, effects and voice
  // count downwards. To list the loudest first in all four popups, the overall one starts at its
  // last id, 40230 + 5 - 1 = 40234, and steps by -1.
  return Popup("サウンド(&S)",
               {Popup("オン/オフ(&E)",
                      {Item(cmd::kSoundEnable, "全体(&A)"), Item(cmd::kMusicEnable, "音楽(&M)"),
                       Item(cmd::kSoundEffectEnable, "効果音(&E)"), Item(cmd::kVoiceEnable, "ボイス(&V)")}),
                Popup("音量(&O)", {VolumePopup("全体", cmd::kSoundVolumeFirst + kVolumeLevels - 1, -1),
                                   VolumePopup("音楽(&M)", cmd::kMusicVolumeFirst, 1),
                                   VolumePopup("効果音(&E)", cmd::kEffectVolumeFirst, 1),
                                   VolumePopup("ボイス(&V)", cmd::kVoiceVolumeFirst, 1)}),
                Popup("サウンドバッファ(&B)", {Item(cmd::kSoundBufferFirst, "1 倍 (推奨)"),
                                               Item(cmd::kSoundBufferFirst + 1, "2 倍 (標準)"),
                                               Item(cmd::kSoundBufferFirst + 2, "4 倍"), Separator(),
                                               Grayed(cmd::kNextStartNote, "次回起動時有効")}),
                Separator(), Item(cmd::kNoVoiceStop, "ボイスを止めない(&V)"),
                Item(cmd::kCharacterVoiceMenu, kCharacterVoiceMenuText)});
}

// What the left, right and middle buttons and the wheel do.
TMenuItem MouseMenu() {
  // The right-click ids are scattered (40065, 40061 to 40064, 40210), so each entry names its own
  // constant and none is computed from a first id.
  return Popup("マウス(&M)",
               {Popup("左クリック(&L)", {Item(cmd::kLeftClickCancelsAuto, "手放しモードをキャンセルする"),
                                         Item(cmd::kLeftClickCancelsLog, "ログモードをキャンセルする")}),
                Popup("右クリック(&R)", {Item(cmd::kRightClickHide, "テキスト枠消去(&W)"),
                                         Item(cmd::kRightClickSkip, "スキップ(&S)"),
                                         Item(cmd::kRightClickLog, "ログモード(&G)"),
                                         Item(cmd::kRightClickQuickSave, "クイックセーブ(&V)"),
                                         Item(cmd::kRightClickQuickLoad, "最新をクイックロード(&L)"),
                                         Item(cmd::kRightClickVoiceReplay, "ボイスリプレイ(&O)")}),
                Popup("中クリック(&C)", {Item(cmd::kMiddleClickVoiceReplay, "ボイスリプレイ(&O)"),
                                         Item(cmd::kMiddleClickLog, "ログモード(&L)")}),
                Popup("ホイール下(&D)", {Item(cmd::kWheelDownNothing, "何もしない(&N)"),
                                         Item(cmd::kWheelDownNext, "次のテキストへ(&S)"),
                                         Item(cmd::kWheelDownLog, "ログモード(&L)")}),
                Separator(), Item(cmd::kKeyBindings, "キーとボタンの割り当て(&B)...")});
}

// The first skip mode is built with Grayed, so it is listed but not offered. The ids of the modes
// and speeds do not follow the display order, so the entries can be rearranged here without
// touching cmd.
TMenuItem PlayMenu() {
  return Popup(
      "プレイ(&P)",
      {Popup("スキップモード(&K)",
             {Grayed(cmd::kSkipModeAuto, "既読自動(&T)"), Item(cmd::kSkipModeAll, "全て(&A)"),
              Item(cmd::kSkipModeUnread, "未読で止める(&R)")}),
       Popup("スキップ速度(&P)",
             {Item(cmd::kSkipSpeedNone, "ウェイト無し(&N)"), Item(cmd::kSkipSpeedFastest, "最速(&F)"),
              Item(cmd::kSkipSpeedNormal, "普通(&N)")}),
       Item(cmd::kCtrlSkip, "Ctrlキーでスキップ"), Separator(),
       Item(cmd::kTextWindow, "テキスト枠消去(&W)\tCtrl+W"), Item(cmd::kSkip, "スキップ(&K)\tCtrl+Q"),
       Item(cmd::kLogMode, "ログモード(&L)\tCtrl+E"), Item(cmd::kAutoMode, "手放しモード(&A)\tCtrl+A"),
       Separator(), Item(cmd::kNoConfirmDialog, "確認ダイアログを出さない(&N)"),
       Item(cmd::kAutoSave, "選択肢直前にクイックセーブする(&Q)")});
}

}  // namespace

// Fields other than id and text keep their defaults, which is why Grayed can start from this and
// set one more flag. The text is taken by value and moved, so a temporary string is not copied
// again.
TMenuItem MenuItem(int32_t id, std::string text) {
  TMenuItem item;
  item.id = id;
  item.text = std::move(text);
  return item;
}

// A popup gets id 0, which no command in cmd uses, because it opens its children and stands for no
// command itself. A popup that must be found by id is therefore made with MenuItem and a real id
// instead.
TMenuItem MenuPopup(std::string text, std::vector<TMenuItem> children) {
  TMenuItem popup = MenuItem(0, std::move(text));
  popup.children = std::move(children);
  return popup;
}

// Pages are counted from 0 in the code and from 1 on screen: page 0 reads "ページ1", and page 5, the
// last of kSlotPages, reads "ページ6".
std::string SlotPageText(int32_t page) { return "ページ" + std::to_string(page + 1); }

// The list order is the order of the popups from left to right, with help last.
platform::TMenuModel MenuTemplate() {
  return {{GameMenu(), DisplayMenu(), TextMenu(), SoundMenu(), PlayMenu(), MouseMenu(),
           Popup("ヘルプ(&H)", {Item(cmd::kAbout, "このアプリケーションについて(&A)")})}};
}
