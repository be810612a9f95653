#pragma once
// The music room: one button per music row of the gallery tables, shown
// only once that music was heard; a click plays the track on the title
// music's channel or, when it is the one playing, fades it out.
#include <cstdint>

#include "qelib/tstring.h"
#include "screens/extrasservices.h"
#include "screens/screen.h"
#include "screens/screenbutton.h"

namespace screens {

class TMusicRoomScreen {
public:
  static constexpr int32_t kTracks = 16;
  enum TControlId : uint32_t {
    kToImageGallery = 65536,
    kToSceneGallery = 131072,
    kToTitle = 262144,
    kPlayStop = 524288,
    kStop = 1048576,
  };

  explicit TMusicRoomScreen(TExtrasServices& services);

  void SetUp(TScreenContext& context);
  // One step; returns the next extras state.
  int32_t Run(TScreenContext& context);

  const qelib::TString& CurrentTrack() const { return currentTrack; }

private:
  bool Heard(int32_t track) const;
  bool Playing(const qelib::TString& name) const;
  void TrackAction(int32_t track);
  void PlayStop();

  TExtrasServices& s;
  TButtonList tracks;
  TButtonList controls;
  qelib::TString currentTrack;
};

}  // namespace screens
