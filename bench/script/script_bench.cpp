// Interpreter speed on a tight loop of assignments and conditional jumps, the
// cost of building the catalogue of a large game, and of disassembling a tiny
// module whose message number is near the largest a table may have.
#include <benchmark/benchmark.h>

#include <bit>

#include "config/inputstate.h"
#include "config/settings.h"
#include "orvscript/assembler.h"
#include "orvscript/disassembler.h"
#include "script/catalogue.h"
#include "script/moduleimage.h"
#include "script/scriptgame.h"

namespace {

void Put(std::vector<uint8_t>& code, uint16_t opcode, std::initializer_list<uint32_t> words) {
  const auto length = static_cast<uint16_t>(4 + 4 * words.size());
  for (const uint16_t half : {opcode, length}) {
    code.push_back(static_cast<uint8_t>(half));
    code.push_back(static_cast<uint8_t>(half >> 8));
  }
  for (const uint32_t w : words) {
    for (int i = 0; i < 4; ++i) code.push_back(static_cast<uint8_t>(w >> (8 * i)));
  }
}

// start: TMP 0 = 0; loop: TMP 0 += 1; GLO 1 += 2; if TMP 0 < N jump loop;
// then a wait of 0 seconds, so one step runs the whole loop.
std::vector<uint8_t> LoopModule(int32_t iterations) {
  const uint32_t tmp0 = script::VariableRef("TMP", 0);
  const uint32_t glo1 = script::VariableRef("GLO", 1);
  script::TModuleImage image;
  image.unique = 1;
  Put(image.code, 20, {tmp0, script::kAssignSet, std::bit_cast<uint32_t>(0.0f)});
  const auto loop = static_cast<uint32_t>(image.code.size());
  Put(image.code, 20, {tmp0, script::kAssignAdd, std::bit_cast<uint32_t>(1.0f)});
  Put(image.code, 20, {glo1, script::kAssignAdd, std::bit_cast<uint32_t>(2.0f)});
  Put(image.code, 13,
      {tmp0, script::kCompareLess, std::bit_cast<uint32_t>(static_cast<float>(iterations)), loop});
  Put(image.code, 16, {std::bit_cast<uint32_t>(0.0f)});
  return script::BuildModule(image);
}

void BM_InterpreterLoop(benchmark::State& state) {
  constexpr int32_t kIterations = 100000;
  qelib::TRandom random;
  script::TScriptGame game{random};
  auto source = std::make_unique<script::TMemoryModuleSource>();
  source->Add("start.ocb", LoopModule(kIterations));
  game.source.Set(std::move(source));
  TSettings settings;
  TInputState input;
  bool menus = false, noPacing = false;
  for (auto _ : state) {
    state.PauseTiming();
    game.BeginRun(settings, false);
    state.ResumeTiming();
    script::TStepContext context{settings, input, menus, noPacing};
    game.Step(context);
  }
  // Three instructions per iteration.
  state.counters["instructions/s"] = benchmark::Counter(
      3.0 * kIterations * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InterpreterLoop)->Unit(benchmark::kMillisecond);

void BM_CatalogueBuild(benchmark::State& state) {
  constexpr int32_t kModules = 2000;
  constexpr int32_t kMessages = 500;
  script::TMemoryModuleSource source;
  for (int32_t m = 0; m < kModules; ++m) {
    script::TModuleImage image;
    image.unique = static_cast<uint32_t>(m + 1);
    for (int32_t i = 0; i < kMessages; ++i) {
      image.messages.push_back(static_cast<uint32_t>(image.code.size()));
      Put(image.code, 1, {static_cast<uint32_t>(i), static_cast<uint32_t>(image.text.size())});
      for (int k = 0; k < 40; ++k) image.text.insert(image.text.end(), {0x82, 0xA0});
      image.text.insert(image.text.end(), {0, 0});
    }
    image.textKey = 0x1234567u + static_cast<uint32_t>(m);
    image.codeKey = 0x89ABCDEu + static_cast<uint32_t>(m);
    source.Add("m" + std::to_string(m) + ".ocb", script::BuildModule(image));
  }
  script::TScriptDiagnostics diagnostics;
  for (auto _ : state) {
    script::TScriptCatalogue catalogue;
    catalogue.Build(source, diagnostics);
    benchmark::DoNotOptimize(catalogue.MessageTotal());
  }
}
BENCHMARK(BM_CatalogueBuild)->Unit(benchmark::kMillisecond);

// A message instruction numbered just below the generated-table limit, in a
// module with no table: telling whether the table is generated must not cost
// a table of that size.
void BM_DisassembleLargeMessageNumber(benchmark::State& state) {
  script::TModuleImage image;
  image.unique = 1;
  image.text = {'A', 0, 0, 0};
  Put(image.code, 1, {static_cast<uint32_t>(orvscript::kMaxGeneratedMessage), 0});
  const std::vector<uint8_t> module = script::BuildModule(image);
  for (auto _ : state) benchmark::DoNotOptimize(orvscript::Disassemble(module, "m"));
}
BENCHMARK(BM_DisassembleLargeMessageNumber)->Unit(benchmark::kMicrosecond);

}  // namespace
