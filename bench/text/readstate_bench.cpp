// The read-state set at the size of a large game: lookups (the read test runs
// for every message shown and while skipping) and filling it in random order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "text/readstatelayout.h"

namespace {

constexpr int32_t kRecords = 200000;
constexpr uint32_t kMessagesPerModule = 500;

struct TMessage {
  int32_t unique;
  int32_t message;
};

// kRecords distinct messages spread over modules, in random order.
std::vector<TMessage> ShuffledMessages(uint32_t seed) {
  std::vector<TMessage> messages;
  messages.reserve(kRecords);
  for (int32_t i = 0; i < kRecords; ++i) {
    messages.push_back(
        {static_cast<int32_t>(i / kMessagesPerModule), static_cast<int32_t>(i % kMessagesPerModule)});
  }
  std::shuffle(messages.begin(), messages.end(), std::mt19937(seed));
  return messages;
}

const TReadStateWidths kWidths = ReadStateWidthsFor(kRecords / kMessagesPerModule, kMessagesPerModule);

void BM_ContainsInAFullSet(benchmark::State& state) {
  TSortList set;
  CreateReadStateSet(set, kRecords, kWidths);
  const std::vector<TMessage> messages = ShuffledMessages(1);
  for (const TMessage& m : messages) set.Add(m.unique, m.message, 0);
  // Half the probes are read messages, half are not (message numbers past
  // any module's count).
  std::vector<TMessage> probes = ShuffledMessages(2);
  for (size_t i = 0; i < probes.size(); i += 2) probes[i].message += kMessagesPerModule;
  size_t next = 0;
  int64_t found = 0;
  for (auto _ : state) {
    const TMessage& m = probes[next];
    found += set.Contains(m.unique, m.message, 0);
    next = next + 1 == probes.size() ? 0 : next + 1;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContainsInAFullSet);

void BM_InsertInRandomOrder(benchmark::State& state) {
  const std::vector<TMessage> messages = ShuffledMessages(3);
  TSortList set;
  for (auto _ : state) {
    CreateReadStateSet(set, kRecords, kWidths);
    for (const TMessage& m : messages) set.Add(m.unique, m.message, 0);
    benchmark::DoNotOptimize(set.Count());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_InsertInRandomOrder)->Unit(benchmark::kMillisecond);

}  // namespace
