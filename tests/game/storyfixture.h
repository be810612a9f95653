#pragma once
// A story on its own owner, in-process: settings, input and random state of
// the test's own, modules in memory (or the game's packs), and frames run
// with clicks at chosen frames.
#include <memory>
#include <vector>

#include "../script/modulebuilder.h"
#include "game/game.h"

namespace gametest {

struct TStory {
  explicit TStory(std::unique_ptr<script::TModuleSource> modules = nullptr)
      : game(Services(std::move(modules))) {}
  TGameServices Services(std::unique_ptr<script::TModuleSource> modules) {
    TGameServices services{settings, input, random};
    services.modules = std::move(modules);
    return services;
  }
  void Frames(int count, const std::vector<int>& clicks = {}) {
    for (int frame = 0; frame < count; ++frame) {
      input.ClearEvents();
      for (const int at : clicks) {
        if (at == frame) input.leftPressed = 1;
      }
      bool menusChanged = false;
      bool noPacing = false;
      game.Step(menusChanged, noPacing);
    }
  }

  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  TGame game;
};

inline std::unique_ptr<script::TModuleSource> Modules(scripttest::TModuleBuilder& start) {
  auto modules = std::make_unique<script::TMemoryModuleSource>();
  modules->Add("start.ocb", start.Build());
  return modules;
}

}  // namespace gametest
