// The picture in a real window under a virtual X server: scaled into windows
// of any size with each filter, centred between bars, pointer positions
// mapped back to the picture, and full screen with the menu bar sliding in
// over the picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"

namespace {

using platform::TEvent;
using platform::TScaleFilter;
using platform::TSize;

constexpr TSize kPicture{1280, 720};
constexpr int32_t kMenuBar = 20;
constexpr uint32_t kBarColour = 0x204060;
// Polls for the window to take a size before giving up.
constexpr int kSettleAttempts = 200;
constexpr uint32_t kSettleStepMs = 10;

// Smooth gradients with a few solid blocks: every filter gives nearly the
// same picture at any scale, and a shift or a crop shows.
std::vector<uint32_t> TestPicture() {
  std::vector<uint32_t> pixels(static_cast<size_t>(kPicture.width) * kPicture.height);
  for (int32_t y = 0; y < kPicture.height; ++y) {
    for (int32_t x = 0; x < kPicture.width; ++x) {
      uint32_t r = static_cast<uint32_t>(x * 255 / (kPicture.width - 1));
      uint32_t g = static_cast<uint32_t>(y * 255 / (kPicture.height - 1));
      uint32_t b = 64;
      if (x >= 100 && x < 400 && y >= 100 && y < 300) r = g = b = 255;
      if (x >= 900 && x < 1200 && y >= 450 && y < 650) r = g = b = 0;
      pixels[static_cast<size_t>(y) * kPicture.width + x] = (r << 16) | (g << 8) | b;
    }
  }
  return pixels;
}

// The mean of each channel over blocks of the picture: pictures of different
// sizes compare on a common coarse grid.
std::vector<double> Coarse(const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
  constexpr int32_t kGridWidth = 64, kGridHeight = 36;
  std::vector<double> sums(kGridWidth * kGridHeight * 3, 0.0);
  std::vector<int32_t> counts(kGridWidth * kGridHeight, 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t cell = (y * kGridHeight / height) * kGridWidth + x * kGridWidth / width;
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      for (int c = 0; c < 3; ++c) sums[cell * 3 + c] += (p >> (16 - 8 * c)) & 0xFF;
      ++counts[cell];
    }
  }
  for (size_t i = 0; i < sums.size(); ++i) sums[i] /= std::max(1, counts[i / 3]);
  return sums;
}

double MeanDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double total = 0.0;
  for (size_t i = 0; i < a.size(); ++i) total += std::abs(a[i] - b[i]);
  return total / static_cast<double>(a.size());
}

class SdlDisplayTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    sdl = platform::CreateSdlPlatform();
  }

  platform::TDisplay& Display() { return sdl->Display(); }

  SDL_Window* Window() { return SDL_GetWindowFromID(windowId); }
  SDL_Renderer* Renderer() { return SDL_GetRenderer(Window()); }

  void Open(TSize window) {
    ASSERT_TRUE(Display().Open("orv display test", kPicture, window, 0, true));
    for (Uint32 id = 1; id < 256; ++id) {
      if (SDL_GetWindowFromID(id)) windowId = id;
    }
  }

  // Presents the picture whole, then lets the window settle at the output
  // size (the server answers a resize in its own time) and draws again.
  void Show(int32_t width, int32_t height) {
    const platform::TRect all{0, 0, kPicture.width, kPicture.height};
    for (int attempt = 0; attempt < kSettleAttempts && !HasOutputSize(width, height); ++attempt) {
      Pump();
      SDL_Delay(kSettleStepMs);
    }
    ASSERT_TRUE(HasOutputSize(width, height)) << width << "x" << height;
    Display().Present({picture.data(), kPicture.width, kPicture.height, kPicture.width}, std::span(&all, 1));
    for (int i = 0; i < 3; ++i) {
      Pump();
      Display().Present({picture.data(), kPicture.width, kPicture.height, kPicture.width}, {});
    }
  }

  bool HasOutputSize(int32_t width, int32_t height) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(Renderer(), &w, &h);
    return w == width && h == height;
  }

  // Takes every waiting event; the engine's ones are kept.
  void Pump() {
    TEvent event;
    while (sdl->Events().Poll(event)) {
      if (event.kind != TEvent::TKind::Timer) received.push_back(event);
    }
  }

  std::vector<uint32_t> Read(const SDL_Rect& area) {
    std::vector<uint32_t> pixels(static_cast<size_t>(area.w) * area.h);
    EXPECT_EQ(SDL_RenderReadPixels(Renderer(), &area, SDL_PIXELFORMAT_RGB888, pixels.data(), area.w * 4), 0);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }

  void PushMouse(Uint32 type, int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = type;
    event.window.windowID = windowId;
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = x;
      event.motion.y = y;
    } else {
      event.button.x = x;
      event.button.y = y;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&event);
  }

  std::unique_ptr<platform::TPlatform> sdl;
  Uint32 windowId = 0;
  std::vector<uint32_t> picture = TestPicture();
  std::vector<TEvent> received;
};

// Each filter at sizes below, at and above the picture's: the picture lands
// in the expected rectangle, centred, with bars of the chosen colour around
// it, and shows the picture's content.
TEST_F(SdlDisplayTest, ThePictureIsScaledIntoTheWindowWithBars) {
  struct TCase {
    TScaleFilter filter;
    TSize area;
    SDL_Rect picture;  // in the window, below the menu bar
  };
  Open({640, 360});
  Display().SetScaling(TScaleFilter::Sharp, kBarColour);
  for (const TCase& c : {
           TCase{TScaleFilter::Smooth, {640, 360}, {0, 0, 640, 360}},  // area averaging
           TCase{
               TScaleFilter::Sharp, {1000, 700}, {0, 68, 1000, 563}},  // area averaging, bars above and below
           TCase{TScaleFilter::Sharp, {1280, 720}, {0, 0, 1280, 720}},         // as it is
           TCase{TScaleFilter::Sharp, {1900, 1060}, {8, 0, 1884, 1060}},       // enlarged twice, then down
           TCase{TScaleFilter::Smooth, {1900, 1060}, {8, 0, 1884, 1060}},      // linear
           TCase{TScaleFilter::Integer, {1900, 1060}, {310, 170, 1280, 720}},  // one whole multiple
           TCase{TScaleFilter::Sharp, {2560, 1500}, {0, 30, 2560, 1440}},      // two whole multiples
       }) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.filter) << " " << c.area.width << "x"
                                    << c.area.height);
    Display().SetScaling(c.filter, kBarColour);
    Display().SetWindowSize(c.area);
    Show(c.area.width, c.area.height + kMenuBar);
    EXPECT_EQ(Display().WindowSize(), c.area);
    const SDL_Rect shown{c.picture.x, c.picture.y + kMenuBar, c.picture.w, c.picture.h};
    const std::vector<uint32_t> inside = Read(shown);
    EXPECT_LT(
        MeanDifference(Coarse(inside, shown.w, shown.h), Coarse(picture, kPicture.width, kPicture.height)),
        2.0);
    // The picture's own edges are where they should be: its corners are the
    // gradient's, not the bars'.
    EXPECT_NE(inside.front(), kBarColour);
    EXPECT_NE(inside.back(), kBarColour);
    if (shown.x > 0) EXPECT_EQ(Read({shown.x - 1, shown.y + shown.h / 2, 1, 1})[0], kBarColour);
    if (c.picture.y > 0) EXPECT_EQ(Read({shown.x + shown.w / 2, shown.y - 1, 1, 1})[0], kBarColour);
  }
}

// A changed rectangle away from the left edge lands where it lies: the
// window shows the new pixels there and the rest of its rows as they were.
TEST_F(SdlDisplayTest, AChangedRectangleShowsInItsPlace) {
  Open({1280, 720});
  Show(1280, 720 + kMenuBar);
  constexpr uint32_t kNew = 0x00C000;
  const platform::TRect changed{600, 200, 700, 260};
  const std::vector<uint32_t> before = Read({0, kMenuBar + 200, 100, 60});
  for (int32_t y = changed.top; y < changed.bottom; ++y) {
    for (int32_t x = changed.left; x < changed.right; ++x) picture[size_t(y) * kPicture.width + x] = kNew;
  }
  Display().Present({picture.data(), kPicture.width, kPicture.height, kPicture.width},
                    std::span(&changed, 1));
  for (const uint32_t p : Read({600, kMenuBar + 200, 100, 60})) ASSERT_EQ(p, kNew);
  EXPECT_EQ(Read({0, kMenuBar + 200, 100, 60}), before);
}

// Positions map back to the picture and are clamped to it; a press on a bar
// is nobody's, a press on the picture arrives at the picture's coordinates.
TEST_F(SdlDisplayTest, PointerPositionsAreInPictureCoordinates) {
  Open({1900, 1060});  // the picture at (8, 20) in the window, 1884 x 1060
  Show(1900, 1060 + kMenuBar);
  Pump();
  received.clear();
  PushMouse(SDL_MOUSEMOTION, 8 + 942, kMenuBar + 530);
  PushMouse(SDL_MOUSEMOTION, 2, kMenuBar + 530);      // the left bar
  PushMouse(SDL_MOUSEMOTION, 1899, kMenuBar + 1059);  // the far corner
  PushMouse(SDL_MOUSEBUTTONDOWN, 2, kMenuBar + 530);  // on the bar: dropped
  PushMouse(SDL_MOUSEBUTTONDOWN, 8 + 471, kMenuBar + 265);
  PushMouse(SDL_MOUSEBUTTONUP, 2, kMenuBar + 530);  // a release anywhere ends the press
  Pump();
  ASSERT_EQ(received.size(), 5u);
  const auto at = [&](size_t i, TEvent::TKind kind, int32_t x, int32_t y) {
    EXPECT_EQ(received[i].kind, kind) << i;
    EXPECT_EQ(received[i].x, x) << i;
    EXPECT_EQ(received[i].y, y) << i;
  };
  at(0, TEvent::TKind::MouseMove, 640, 360);
  at(1, TEvent::TKind::MouseMove, 0, 360);
  at(2, TEvent::TKind::MouseMove, 1279, 719);
  at(3, TEvent::TKind::ButtonDown, 320, 180);
  at(4, TEvent::TKind::ButtonUp, 0, 360);
}

// Full screen is the desktop's own size; the menu bar slides in over the top
// of the picture when the pointer reaches the top edge, and the picture does
// not move: what lies below the bar and where a click lands stay the same.
TEST_F(SdlDisplayTest, TheFullScreenMenuBarSlidesInOverThePicture) {
  Open({640, 360});
  platform::TMenuModel menu;
  platform::TMenuItem popup;
  popup.text = "File";
  popup.children.push_back({1, "Quit"});
  menu.popups.push_back(popup);
  Display().SetMenu(menu);
  const TSize desktop = Display().DesktopSize(Display().Monitor());
  ASSERT_TRUE(Display().SetFullScreen(true));
  Show(desktop.width, desktop.height);
  const SDL_Rect below{0, kMenuBar, desktop.width, desktop.height - kMenuBar};
  const std::vector<uint32_t> hidden = Read(below);
  const std::vector<uint32_t> topHidden = Read({0, 0, desktop.width, kMenuBar});
  Pump();
  received.clear();
  PushMouse(SDL_MOUSEBUTTONDOWN, desktop.width / 2, desktop.height / 2);
  PushMouse(SDL_MOUSEMOTION, desktop.width / 2, 2);  // the top edge: the bar slides in
  Show(desktop.width, desktop.height);
  EXPECT_NE(Read({0, 0, desktop.width, kMenuBar}), topHidden) << "no menu bar at the top";
  EXPECT_EQ(Read(below), hidden) << "the picture moved under the menu bar";
  // Back into the picture: the bar slides out, and the position is the one
  // the press had before.
  PushMouse(SDL_MOUSEMOTION, desktop.width / 2, desktop.height / 2);
  Show(desktop.width, desktop.height);
  ASSERT_EQ(received.size(), 2u) << "a move over the bar reached the game";
  EXPECT_EQ(received[0].x, received[1].x);
  EXPECT_EQ(received[0].y, received[1].y);
  EXPECT_EQ(Read({0, 0, desktop.width, kMenuBar}), topHidden);
  EXPECT_TRUE(Display().SetFullScreen(false));
}

}  // namespace
