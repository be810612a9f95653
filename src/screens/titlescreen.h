#pragma once
// The title menu: the title picture fades in from black while the title
// music's channel falls silent, then the title music plays and the menu
// answers: start or extra (the picture fades out and the story goes on),
// load, the three galleries, quit, and configuration where the game's title
// pictures have that button.
#include <cstdint>

#include "screens/extrasservices.h"
#include "screens/screen.h"
#include "screens/screenbutton.h"

namespace screens {

class TTitleScreen {
public:
  static constexpr int32_t kFadeSteps = 30;
  // The title's answer in GLO 253, and the extra button's lock in GLO 252.
  static constexpr int32_t kExtraUnlockedGlobal = 252;
  static constexpr int32_t kChoiceGlobal = 253;

  enum TButtonId : uint32_t {
    kStart = 1,
    kLoad = 2,
    kImageGallery = 4,
    kSceneGallery = 8,
    kMusicRoom = 16,
    kExtra = 32,
    kQuit = 64,
    kConfiguration = 128,
  };
  enum TPhase : int32_t { kFadeIn = 0, kMenu = 1, kFadeOut = 2 };

  explicit TTitleScreen(TExtrasServices& services);

  void SetUp(TScreenContext& context);
  // One step; returns the next extras state and reports leaving.
  int32_t Run(TScreenContext& context, TExtrasReport& report);

  // The menu acts on the button in its next step as if the reader had
  // clicked it (a driver without a pointer, such as the route explorer).
  void Press(TButtonId button) { requested = button; }

  int32_t Phase() const { return phase; }
  int32_t Counter() const { return counter; }

private:
  void RunFadeIn(TScreenContext& context);
  int32_t RunMenu(TScreenContext& context);
  void RunFadeOut(TScreenContext& context, TExtrasReport& report);
  void Leave(TScreenContext& context, float choice);
  void DrawMenu(TScreenContext& context);

  TExtrasServices& s;
  TButtonList buttons;
  bool extraUnlocked = false;
  // The title pictures include the configuration button.
  bool configurationShown = false;
  int32_t phase = kFadeIn;
  int32_t counter = 0;
  uint32_t requested = 0;
};

}  // namespace screens
