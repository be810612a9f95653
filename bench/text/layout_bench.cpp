// What laying one page of the message window out costs: the Japanese page
// in the window's fixed pitch against an English page of the same story
// shaped by HarfBuzz and broken by Unicode's rules (and those two steps
// alone), with the pinned fonts the headless pictures use.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/fonts/textshaper.h"
#include "text/overlaypainter.h"
#include "text/textlayout.h"
#include "text/windowstyle.h"

namespace {

const std::string kJapanesePage =
    "雨の音が、少しだけ遠くなった。\n窓を開けると、夜の冷たい空気が部屋に流れこんでくる。"
    "明日はきっと晴れるだろう――そう思いながら、私は「おやすみ」とつぶやいた。";
const std::string kEnglishPage =
    "The sound of the rain grew a little more distant.\nWhen I opened the window, the cold night air "
    "flowed into the room. Tomorrow will surely be clear \u2014 thinking so, I whispered "
    "\u201cgood night.\u201d";

struct TEnglishFont {
  std::unique_ptr<platform::TTextShaper> shaper =
      platform::CreateFileShaper(platform::kPinnedProportionalFontFile);
  std::unique_ptr<platform::TShapingFace> face =
      shaper ? shaper->OpenFace("en", "", OverlayFontHeight(*WindowStyle(0))) : nullptr;
};

void BM_JapanesePageFixedPitch(benchmark::State& state) {
  const TWindowStyle& style = *WindowStyle(0);
  TFixedPitchLayout layout(style.pitch);
  for (auto _ : state) benchmark::DoNotOptimize(layout.Lay(kJapanesePage, OverlayWidth(style)));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kJapanesePage.size()));
}
BENCHMARK(BM_JapanesePageFixedPitch);

void BM_EnglishPageProportional(benchmark::State& state) {
  TEnglishFont font;
  if (!font.face) {
    state.SkipWithError("the pinned proportional font is missing");
    return;
  }
  TProportionalLayout layout(*font.shaper, *font.face);
  for (auto _ : state) benchmark::DoNotOptimize(layout.Lay(kEnglishPage, OverlayWidth(*WindowStyle(0))));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEnglishPage.size()));
}
BENCHMARK(BM_EnglishPageProportional);

void BM_EnglishPageShapingAlone(benchmark::State& state) {
  TEnglishFont font;
  if (!font.face) {
    state.SkipWithError("the pinned proportional font is missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(font.face->Shape(kEnglishPage));
}
BENCHMARK(BM_EnglishPageShapingAlone);

void BM_EnglishPageBreaksAlone(benchmark::State& state) {
  TEnglishFont font;
  if (!font.shaper) {
    state.SkipWithError("the pinned proportional font is missing");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(font.shaper->LineBreaks(kEnglishPage));
    benchmark::DoNotOptimize(font.shaper->GraphemeEnds(kEnglishPage));
  }
}
BENCHMARK(BM_EnglishPageBreaksAlone);

}  // namespace
