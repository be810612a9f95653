// What laying one page of the message window out costs: the Japanese page
// in the window's fixed pitch (as the window lays it out, and through the
// layout interface, which sizes a grid for the text each time) against an English page of the same story
// shaped by HarfBuzz and broken by Unicode's rules (and those two steps
// alone), with the pinned fonts the headless pictures use.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fonts/textshaper.h"
#include "qelib/codepage.h"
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

// The window's own text as a page lays it out: four lines, created once.
void BM_JapanesePageInTheWindow(benchmark::State& state) {
  const TWindowStyle& style = *WindowStyle(0);
  std::vector<TTextUnit> units;
  const std::string bytes = qelib::Utf8ToCp932(kJapanesePage);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t lead = uint8_t(bytes[i]);
    if (lead == '\n') {
      units.push_back(kUnitLineBreak);
    } else if (qelib::IsSjisLeadByte(lead)) {
      units.push_back(TwoByteUnit(lead, uint8_t(bytes[++i])));
    } else {
      units.push_back(OneByteUnit(lead));
    }
  }
  TFormattedText text;
  text.Create(style.columns, style.lines);
  text.SetText(units);
  for (auto _ : state) {
    text.Layout(nullptr);
    benchmark::DoNotOptimize(text.LinesUsed());
  }
}
BENCHMARK(BM_JapanesePageInTheWindow);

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
