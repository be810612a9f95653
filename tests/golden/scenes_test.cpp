// Scenes composed by the renderer with the headless platform's fonts and
// compared with their golden pictures: a message page with Japanese text in a
// framed window (and with an English or German overlay in proportional
// text), and sprites with alpha at several opacities over a
// background. Their images are made here and loaded through the engine's own
// image files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "config/settings.h"
#include "framedtext/textfixture.h"
#include "graphics/voveruv.h"
#include "orvimage/sgencoder.h"
#include "platform/fonts/glyphrasteriser.h"
#include "platform/fonts/textshaper.h"
#include "platform/headless/headless.h"
#include "support/golden.h"
#include "text/alltext.h"
#include "text/fontparameter.h"
#include "text/messagemaker.h"
#include "text/messagepainter.h"
#include "text/windowstyle.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int32_t kSlots = 1024;
constexpr int32_t kCues = 256;
constexpr int32_t kBackgroundSlot = 10;
constexpr int32_t kSoftSpriteSlot = 512;
constexpr int32_t kHardSpriteSlot = 513;
constexpr const char* kJapaneseBody =
    "雨の音が、少しだけ遠くなった。\n窓を開けると、夜の冷たい空気が部屋に流れこんでくる。"
    "明日はきっと晴れるだろう――そう思いながら、私は「おやすみ」とつぶやいた。";

uint32_t Bgra(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return b | g << 8 | r << 16 | a << 24; }

uint32_t Mix(uint32_t from, uint32_t to, int32_t step, int32_t steps) {
  return uint32_t((int32_t(from) * (steps - step) + int32_t(to) * step) / steps);
}

// An evening sky fading into a darker ground, with a row of lit windows.
TPixelPlane Background() {
  TPixelPlane plane{kWidth, kHeight, false, {}};
  plane.pixels.resize(size_t(kWidth) * kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      uint32_t pixel = y < 480 ? Bgra(Mix(40, 210, y, 480), Mix(50, 130, y, 480), Mix(110, 100, y, 480), 255)
                               : Bgra(Mix(50, 20, y - 480, 240), Mix(45, 20, y - 480, 240), 60, 255);
      const bool window = y >= 380 && y < 420 && x % 160 >= 40 && x % 160 < 80;
      if (window) pixel = Bgra(250, 220, 140, 255);
      plane.pixels[size_t(y) * kWidth + size_t(x)] = pixel;
    }
  }
  return plane;
}

// The message window: a dark translucent body with a light opaque border and
// rounded corners that are fully transparent outside.
TPixelPlane WindowFrame(int32_t width, int32_t height) {
  constexpr int32_t kRadius = 16, kBorder = 3;
  TPixelPlane plane{width, height, true, {}};
  plane.pixels.resize(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t dx = std::max({kRadius - x, x - (width - 1 - kRadius), 0});
      const int32_t dy = std::max({kRadius - y, y - (height - 1 - kRadius), 0});
      const double edge = kRadius - std::sqrt(double(dx * dx + dy * dy));
      uint32_t pixel = Bgra(20, 24, 48, 190);
      if (edge < 0)
        pixel = Bgra(255, 0, 255, 0);  // a colour no drawing may show
      else if (edge < kBorder || x < kBorder || y < kBorder || x >= width - kBorder || y >= height - kBorder)
        pixel = Bgra(235, 225, 200, 255);
      plane.pixels[size_t(y) * size_t(width) + size_t(x)] = pixel;
    }
  }
  return plane;
}

// A glowing disc whose coverage falls off smoothly to nothing at its rim.
TPixelPlane SoftDisc(int32_t size) {
  TPixelPlane plane{size, size, true, {}};
  const double r = size / 2.0;
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
      const uint32_t a = d >= 1 ? 0 : uint32_t(std::lround(255 * (1 - d * d)));
      plane.pixels.push_back(Bgra(255, uint32_t(160 + 80 * (1 - std::min(d, 1.0))), 60, a));
    }
  }
  return plane;
}

// A diamond with a hard opaque outline and a half-covered inside.
TPixelPlane Diamond(int32_t size) {
  TPixelPlane plane{size, size, true, {}};
  const int32_t half = size / 2;
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      const int32_t d = std::abs(x - half) + std::abs(y - half);
      const uint32_t pixel = d > half ? Bgra(0, 0, 0, 0)
                             : d > half - 6
                                 ? Bgra(40, 200, 255, 255)
                                 : Bgra(uint32_t(x * 255 / size), 80, uint32_t(255 - y * 255 / size), 128);
      plane.pixels.push_back(pixel);
    }
  }
  return plane;
}

class GoldenScenes : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(platform::kPinnedFontFile))
        << platform::kPinnedFontFile << " is missing: scripts/setup.sh installs fonts-ipafont-gothic";
    fonts = headless.OpenGlyphRasteriser();
    ASSERT_EQ(fonts->JapaneseFamilies(), std::vector<std::string>{"IPAGothic"});
    const std::vector<TFontParameter> parameters = MakeFontParameters(1.0f, 0, "", kDecorationShadow);
    renderer.Init(kWidth, kHeight, kSlots, kCues, kFontSlotCount, parameters, 1.0f, fonts.get());
    shaper = headless.OpenTextShaper();
    renderer.SetTextShaper(shaper.get());
  }

  // Loads the picture into the slot through an image file in that coding.
  void Load(int32_t slot, const TPixelPlane& picture, int32_t coding) {
    const std::vector<uint8_t> file = orvimage::ImageFile({orvimage::RgbChunk(picture, coding, {})});
    ASSERT_TRUE(renderer.ImageSlots().LoadImageFile(slot, file.data(), file.size()));
  }

  TPixelPlane MessagePage(const std::optional<TTextOverlay>& overlay);

  TPixelPlane Composed() {
    renderer.ComposeWithoutOutput();
    return golden::OpaquePicture(renderer.BackBuffer(), kWidth, kHeight);
  }

  platform::THeadlessPlatform headless;
  std::unique_ptr<platform::TGlyphRasteriser> fonts;
  std::unique_ptr<platform::TTextShaper> shaper;
  VOveruv renderer;
};

// The named Japanese page of the window, drawn with an overlay when one is
// given.
TPixelPlane GoldenScenes::MessagePage(const std::optional<TTextOverlay>& overlay) {
  const TWindowStyle& style = *WindowStyle(0);
  Load(kBackgroundSlot, Background(), 3);
  Load(style.frameSlot, WindowFrame(1040, 236), 3);

  TAllText all;
  all.SetServices(&renderer, nullptr);
  const std::vector<TTextUnit> body = fixtures::Units(kJapaneseBody);
  const std::vector<TTextUnit> name = fixtures::Units("ミナ");
  TFramedText& text = *MakeMessage(all, {body, true, name, false, {}}, nullptr, &renderer).text;
  if (overlay) text.SetOverlay(*overlay);
  text.Reveal(TFormattedText::kRevealAll);

  TSettings settings;
  settings.FontDecoration = kDecorationShadow;
  settings.TextColorNormal = 0xFFFFFF;
  TMessagePainter painter(renderer, settings);
  renderer.BeginCueList(true);
  renderer.AddImage(0, 0, kBackgroundSlot, 1.0f, 0, 0);
  renderer.AddImage(120, 444, style.frameSlot, 1.0f, 0, 0);
  painter.DrawAll(all);
  return Composed();
}

TEST_F(GoldenScenes, NamedMessagePageInItsWindow) {
  EXPECT_TRUE(golden::MatchesGolden(MessagePage(std::nullopt), "message_page"));
  // A Japanese overlay is the page's own language: drawn as before.
  EXPECT_TRUE(golden::MatchesGolden(MessagePage(TTextOverlay{"ミナ", kJapaneseBody, "ja"}), "message_page"));
}

TEST_F(GoldenScenes, EnglishPageInProportionalText) {
  const TTextOverlay english{
      "Mina",
      "The sound of the rain grew a little more distant.\nWhen I opened the window, the "
      "cold night air flowed into the room. Tomorrow will surely be clear \u2014 thinking "
      "so, I whispered \u201cgood night.\u201d",
      "en"};
  EXPECT_TRUE(golden::MatchesGolden(MessagePage(english), "message_page_english"));
}

TEST_F(GoldenScenes, WordLongerThanTheLineWrapsAtCharacters) {
  const TTextOverlay german{"Mina",
                            "Sie nannte es die Donaudampfschifffahrtselektrizit\u00e4tenhauptbetriebswerkbau"
                            "unterbeamtengesellschaftsgeb\u00e4ude und lachte.",
                            "de"};
  EXPECT_TRUE(golden::MatchesGolden(MessagePage(german), "message_page_long_word"));
}

TEST_F(GoldenScenes, SpritesWithAlphaAndOpacityOverABackground) {
  Load(kBackgroundSlot, Background(), 1);
  Load(kSoftSpriteSlot, SoftDisc(200), 3);
  Load(kHardSpriteSlot, Diamond(160), 0);
  renderer.BeginCueList(true);
  renderer.AddImage(0, 0, kBackgroundSlot, 1.0f, 0, 0);
  renderer.AddImage(380, 180, kSoftSpriteSlot, 1.0f, 0, 0);
  renderer.AddImage(500, 260, kHardSpriteSlot, 0.5f, 0, 0);
  renderer.AddImage(820, 300, kSoftSpriteSlot, 0.25f, 0, 0);
  renderer.AddImage(900, 420, kHardSpriteSlot, 1.0f, 0, 0);
  EXPECT_TRUE(golden::MatchesGolden(Composed(), "sprite_scene"));
}

}  // namespace
