#pragma once
// What the title and gallery screens are given: the variable banks they
// read (gallery progress) and write (the title's choice), the gallery
// tables, the music and the pictures of the story, and the actions only the
// game can take (the load and configuration screens, closing the program).
#include <cstdint>
#include <functional>

#include "qelib/tstring.h"

class TGraphicComponent;
class TMusicComponent;
class TVoicePlayer;

namespace script {
class TVariables;
struct TGalleryTables;
}  // namespace script

namespace screens {

class TSystemScreens;

struct TExtrasServices {
  script::TVariables& variables;
  const script::TGalleryTables& tables;
  TMusicComponent& music;
  TGraphicComponent& graphics;
  TVoicePlayer& voices;
  TSystemScreens& systemScreens;
  // The load screen, its switch to saving locked: the title has nothing to save.
  std::function<void()> openLoad;
  std::function<void()> openConfiguration;
  // Closes the program without asking again.
  std::function<void()> quit;
};

// The title music, on the first music channel; the galleries bring it back
// after a replay.
constexpr const char* kTitleMusic = "op";
constexpr int32_t kTitleMusicChannel = 0;

// What a step of the extras screen tells the interpreter.
enum TExtrasReportKind : int32_t {
  kExtrasContinue = 0,
  kExtrasLeave = 1,
  kExtrasReplay = 2,
};

struct TExtrasReport {
  int32_t result = kExtrasContinue;
  qelib::TString module;  // the scene to replay
};

// The states of the extras screen: each run's result is the next state.
enum TExtrasState : int32_t {
  kTitleSetUp = 0,
  kTitle = 1,
  kMusicRoomSetUp = 2,
  kMusicRoom = 3,
  kImageGallerySetUp = 4,
  kImageGallery = 5,
  kSceneGallerySetUp = 6,
  kSceneGallery = 7,
  kSceneGalleryAfterReplay = 8,
};

// Image slots of the extras screens, shared among them and with the page
// screens, so every set-up loads its own pictures again.
namespace extraslots {
constexpr int32_t kTitleBase = 256;
constexpr int32_t kTitleNormal = 257;
constexpr int32_t kTitleRollover = 258;
constexpr int32_t kTitleDown = 259;
constexpr int32_t kTitleConfiguration = 260;
constexpr int32_t kTitleFadeOut = 261;
constexpr int32_t kBase = 262;
constexpr int32_t kButtonNormal = 263;
constexpr int32_t kButtonRollover = 264;
constexpr int32_t kButtonDown = 265;
constexpr int32_t kThumbBase = 266;
constexpr int32_t kTabStrip = 267;
constexpr int32_t kTabFirst = 268;
constexpr int32_t kMusicNormal = 266;
constexpr int32_t kMusicRollover = 267;
constexpr int32_t kMusicDown = 268;
constexpr int32_t kFadeCapture = 272;
constexpr int32_t kViewed = 273;
constexpr int32_t kThumbFirst = 274;
}  // namespace extraslots

// A float of the variable area as a number, 0 when absent.
float GlobalValue(script::TVariables& variables, int32_t index);
void SetGlobal(script::TVariables& variables, int32_t index, float value);

}  // namespace screens
