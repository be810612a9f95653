#include "game/zappingcommands.h"

#include <vector>

void TZappingCommands::Register(script::TCommandTable& table) {
  table.Register(script::op::kZapping,
                 [this](const script::TInstruction& in, script::TStepContext& step) { SetUp(in, step); });
}

// Operands: the route count, then (target, value) per route. A count larger
// than the instruction holds takes the routes that are there, and never
// more than the routes kept.
void TZappingCommands::SetUp(const script::TInstruction& in, script::TStepContext& step) {
  const int32_t count = in.Int(0);
  if (count <= 0) {
    c.zapping.Clear();
    return;
  }
  c.autoSave(step);
  std::vector<TAllZapping::TRoute> routes;
  for (int32_t i = 0; i < count && i < TAllZapping::kMaxRoutes && 2 + 2 * i < in.operandCount; ++i)
    routes.push_back({in.Int(1 + 2 * i), in.Int(2 + 2 * i)});
  c.zapping.SetUp(c.load, routes);
}
