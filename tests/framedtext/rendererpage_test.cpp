// A message page drawn into the renderer: the renderer is the text draw
// sink, so the page's items land in its draw list and its glyphs in the
// slot's cache.
#include <gtest/gtest.h>

#include "config/settings.h"
#include "framedtext/textfixture.h"
#include "glyphs/fakerasteriser.h"
#include "graphics/voveruv.h"
#include "text/alltext.h"
#include "text/fontparameter.h"
#include "text/messagemaker.h"
#include "text/messagepainter.h"

namespace {

TEST(RendererPage, NamedPageAddsShadowedTextAndInksTheWindow) {
  fixtures::TFakeRasteriser fonts;
  VOveruv renderer;
  const std::vector<TFontParameter> parameters = MakeFontParameters(1.0f, 0, "", kDecorationShadow);
  renderer.Init(1280, 720, 16, 256, kFontSlotCount, parameters, 1.0f, &fonts);

  TAllText all;
  all.SetServices(&renderer, nullptr);
  const std::vector<TTextUnit> body = fixtures::Units("あい"), name = fixtures::Units("名");
  TFramedText& text = *MakeMessage(all, {body, true, name, true, {}}, nullptr, &renderer).text;
  text.Reveal(TFormattedText::kRevealAll);

  TSettings settings;
  settings.FontDecoration = kDecorationShadow;
  settings.TextColorNormal = 0xFFFFFF;
  TMessagePainter painter(renderer, settings);
  renderer.BeginCueList(true);
  painter.DrawAll(all);

  // After the black clearing fill: body, name and bracket, each with its
  // shadow.
  const auto cues = renderer.Cues().Current().subspan(1);
  ASSERT_EQ(cues.size(), 6u);
  EXPECT_EQ(cues[0].colour, 0x000000u);
  EXPECT_EQ(cues[0].x, 162);
  EXPECT_EQ(cues[1].colour, 0xFFFFFFu);
  EXPECT_EQ(cues[1].x, 160);
  EXPECT_EQ(cues[1].y, 520);
  EXPECT_EQ(qelib::Cp932ToUtf8(cues[5].text), "「");

  platform::TRect unionRect{};
  std::vector<platform::TRect> rects(size_t(renderer.MaxDirtyRects()));
  ASSERT_GT(renderer.Compose(unionRect, rects.data(), int32_t(rects.size())), 0);
  const uint32_t* pixels = renderer.BackBuffer();
  bool inked = false;
  for (int32_t y = 520; y < 548; ++y) {
    for (int32_t x = 160; x < 188; ++x) inked |= (pixels[y * 1280 + x] & 0xFFFFFF) == 0xFFFFFF;
  }
  EXPECT_TRUE(inked);
}

}  // namespace
