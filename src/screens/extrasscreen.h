#pragma once
// The extras screen: the title menu and the screens it leads to (image
// gallery, scene gallery, music room) as one state machine. The script
// starts it at the title; it reports back when the reader starts the story
// or replays a scene.
#include <cstdint>

#include "screens/extrasservices.h"
#include "screens/galleryscreen.h"
#include "screens/musicroomscreen.h"
#include "screens/titlescreen.h"

namespace screens {

class TExtrasScreen {
public:
  explicit TExtrasScreen(TExtrasServices services);
  TExtrasScreen(const TExtrasScreen&) = delete;
  TExtrasScreen& operator=(const TExtrasScreen&) = delete;

  // From the title's set-up.
  void Start() { state = kTitleSetUp; }
  // One step: a set-up runs its screen in the same step, and every run's
  // result is the next state.
  TExtrasReport Run(TScreenContext& context);

  int32_t State() const { return state; }
  const TTitleScreen& Title() const { return title; }
  TTitleScreen& Title() { return title; }
  const TGalleryScreen& Gallery() const { return gallery; }
  const TMusicRoomScreen& MusicRoom() const { return musicRoom; }

private:
  TExtrasServices s;
  TTitleScreen title{s};
  TGalleryScreen gallery{s};
  TMusicRoomScreen musicRoom{s};
  int32_t state = kTitleSetUp;
};

}  // namespace screens
