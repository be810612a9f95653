// Layout and reveal of a full message page: 4 rows of 30 columns of
// Japanese text with punctuation that triggers hanging and move-back.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "qelib/codepage.h"
#include "text/formattedtext.h"

namespace {

constexpr int32_t kColumns = 30;
constexpr int32_t kLines = 4;

std::vector<TTextUnit> PageText() {
  const char* pool[] = {"あ", "い", "う", "漢", "字", "カ", "ナ", "、", "。", "」", "「", "っ", "ー", "！"};
  std::mt19937 random(4);
  std::string utf8;
  for (int32_t i = 0; i < kColumns * kLines; ++i) utf8 += pool[random() % std::size(pool)];
  const std::string bytes = qelib::Utf8ToCp932(utf8);
  std::vector<TTextUnit> units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    units.push_back(TwoByteUnit(uint8_t(bytes[i]), uint8_t(bytes[i + 1])));
  return units;
}

void BM_LayoutPage(benchmark::State& state) {
  TFormattedText text;
  text.Create(kColumns, kLines);
  text.SetText(PageText());
  for (auto _ : state) {
    text.Layout(nullptr);
    benchmark::DoNotOptimize(text.LinesUsed());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayoutPage);

// One typewriter step: reveal the next character of the page.
void BM_RevealStep(benchmark::State& state) {
  TFormattedText text;
  text.Create(kColumns, kLines);
  text.SetText(PageText());
  text.Layout(nullptr);
  int32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text.Reveal(n = n % (kColumns * kLines) + 1));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RevealStep);

}  // namespace
