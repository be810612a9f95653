/*
 * Plays the tracks the reader has already heard and leads on to the galleries or the title. The
 * constructor ties the buttons to the music channel and the tables; Run draws them, lets their
 * callbacks start or stop music, and then picks the next state from the masks of fired buttons.
 * The lit buttons ask the channel itself what plays. The one thing remembered here is
 * currentTrack, the last track started from a row, which lets the play button start it again.
 */
#include "screens/musicroomscreen.h"

#include <array>

#include "config/inputstate.h"
#include "graphics/voveruv.h"
#include "screens/interfaceimages.h"
#include "screens/systemsound.h"
#include "script/gallery.h"
#include "script/variables.h"
#include "sound/musiccomponent.h"

namespace screens {

namespace {

constexpr int16_t kTrackX[2] = {38, 658};
constexpr int16_t kTrackY = 136;
constexpr int16_t kTrackPitch = 62;
constexpr int16_t kTrackWidth = 584;
constexpr int16_t kTrackHeight = 52;
constexpr int32_t kTracksPerColumn = 8;

struct TControl {
  uint32_t id;
  int16_t x, y, w, h;
  int16_t sourceX, sourceY;
  const char* label;  // read aloud when reached
};
constexpr std::array<TControl, 5> kControls{{
    {TMusicRoomScreen::kToImageGallery, 729, 26, 250, 67, 459, 26, "CGギャラリーへ"},
    {TMusicRoomScreen::kToSceneGallery, 999, 26, 250, 67, 729, 26, "シーンギャラリーへ"},
    {TMusicRoomScreen::kToTitle, 1168, 650, 83, 44, 1168, 650, "タイトルへ"},
    {TMusicRoomScreen::kPlayStop, 69, 647, 49, 39, 39, 647, "再生"},
    {TMusicRoomScreen::kStop, 129, 647, 49, 39, 99, 647, "停止"},
}};

}  // namespace

TMusicRoomScreen::TMusicRoomScreen(TExtrasServices& services) : s(services) {
  for (int32_t i = 0; i < kTracks; ++i) {
    TScreenButton b;
    // Tracks take bits 0 to 15, up to 32768; the controls' ids go on from 65536.
    b.id = 1u << i;
    // Track 10 is in the second column, third row: x 658, y 136 + 62 * 2 = 260.
    b.Place(kTrackX[i / kTracksPerColumn],
            static_cast<int16_t>(kTrackY + kTrackPitch * (i % kTracksPerColumn)), kTrackWidth, kTrackHeight);
    b.SheetLooks(extraslots::kMusicNormal, extraslots::kMusicRollover, extraslots::kMusicDown, -1);
    b.fireOnRelease = true;
    b.label = "曲" + std::to_string(i + 1);
    b.isVisible = [this, i](TScreenContext&, uint32_t) { return Heard(i); };
    b.isOn = [this, i](TScreenContext&, uint32_t) {
      return Playing(s.tables.music[static_cast<size_t>(i)].playName);
    };
    b.onClick = [this, i](TScreenContext&, uint32_t) { TrackAction(i); };
    tracks.items.push_back(b);
  }
  for (const TControl& control : kControls) {
    TScreenButton b;
    b.id = control.id;
    b.Place(control.x, control.y, control.w, control.h);
    // The looks are cut from the sheets at a source position of their own, which differs from the
    // screen position for every control but the title button.
    b.normalLook = {extraslots::kMusicNormal, control.sourceX, control.sourceY};
    b.rolloverLook = {extraslots::kMusicRollover, control.sourceX, control.sourceY};
    b.downLook = {extraslots::kMusicDown, control.sourceX, control.sourceY};
    b.pressSound = kSoundPress;
    b.fireOnRelease = true;
    b.label = control.label;
    // The three controls that leave the room get no callback: Run reads them from firedMask.
    if (control.id == kPlayStop) {
      b.isOn = [this](TScreenContext&, uint32_t) {
        const TMusicObject* music = s.music.Music(kTitleMusicChannel);
        return music && music->IsPlaying();
      };
      b.onClick = [this](TScreenContext&, uint32_t) { PlayStop(); };
    } else if (control.id == kStop) {
      b.onClick = [this](TScreenContext&, uint32_t) { s.music.StopMusic(kTitleMusicChannel); };
    }
    controls.items.push_back(b);
  }
}

// A row the table does not have is never heard.
bool TMusicRoomScreen::Heard(int32_t track) const {
  if (track >= static_cast<int32_t>(s.tables.music.size())) return false;
  // An index outside the music bank counts as not heard, so no variable beyond the bank is read.
  const int32_t index = s.tables.music[static_cast<size_t>(track)].musIndex;
  return index >= 0 && index < script::kBankSize &&
         GlobalValue(s.variables, script::kBankMusic + index) != 0.0f;
}

bool TMusicRoomScreen::Playing(const qelib::TString& name) const {
  const TMusicObject* music = s.music.Music(kTitleMusicChannel);
  return music && music->IsPlaying() && music->Name() == name;
}

// The row must exist in the table; Heard hides the buttons of rows that do not. Stopping leaves
// currentTrack alone, so PlayStop can start the same track again.
void TMusicRoomScreen::TrackAction(int32_t track) {
  const qelib::TString& name = s.tables.music[static_cast<size_t>(track)].playName;
  if (Playing(name)) {
    s.music.StopMusic(kTitleMusicChannel);
    return;
  }
  currentTrack = name;
  s.music.PlayMusic(kTitleMusicChannel, name, 1.0f);
}

// Music that was already playing when the room opened can be stopped here but not started again
// until a row is picked, because SetUp cleared currentTrack.
void TMusicRoomScreen::PlayStop() {
  const TMusicObject* music = s.music.Music(kTitleMusicChannel);
  if (music && music->IsPlaying()) {
    s.music.StopMusic(kTitleMusicChannel);
  } else if (!currentTrack.empty()) {
    s.music.PlayMusic(kTitleMusicChannel, currentTrack, 1.0f);
  }
}

void TMusicRoomScreen::SetUp(TScreenContext& context) {
  if (context.renderer) {
    LoadInterfaceImage(*context.renderer, extraslots::kBase, "musicmode_base");
    LoadInterfaceImage(*context.renderer, extraslots::kMusicNormal, "musicmode_button_normal");
    LoadInterfaceImage(*context.renderer, extraslots::kMusicRollover, "musicmode_button_rollover");
    LoadInterfaceImage(*context.renderer, extraslots::kMusicDown, "musicmode_button_down");
  }
  tracks.Reset();
  controls.Reset();
  currentTrack.clear();
}

int32_t TMusicRoomScreen::Run(TScreenContext& context) {
  if (context.renderer) context.renderer->AddImage(0, 0, extraslots::kBase, 1.0f, 0, 0);
  tracks.Prepare();
  tracks.Run(context);
  controls.Prepare();
  controls.Run(context);
  // A click on a row stays in the room and is looked at before a right press of the same step.
  if (tracks.firedMask != 0) return kMusicRoom;
  // The play and stop controls match no case; their callbacks have done the work, and the right
  // press is still looked at.
  switch (controls.firedMask) {
    case kToImageGallery:
      return kImageGallerySetUp;
    case kToSceneGallery:
      return kSceneGallerySetUp;
    case kToTitle:
      return kTitle;
    default:
      break;
  }
  if (context.input.rightPressed) {
    PlaySystemSound(context.sound, kSoundClose);
    return kTitle;
  }
  return kMusicRoom;
}

}  // namespace screens
