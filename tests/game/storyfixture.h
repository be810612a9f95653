#pragma once
// A story on its own owner, in-process: settings, input and random state of
// the test's own, modules in memory (or the game's packs), and frames run
// with clicks at chosen frames.
#include <memory>
#include <string_view>
#include <vector>

#include "../script/modulebuilder.h"
#include "game/game.h"
#include "qelib/codepage.h"

namespace gametest {

// Passes each rollover on to the listener while one is set.
struct TRolloverRelay : screens::TRolloverListener {
  void RolledOver(std::string_view label) override {
    if (listener) listener->RolledOver(label);
  }
  screens::TRolloverListener* listener = nullptr;
};

struct TStory {
  explicit TStory(std::unique_ptr<script::TModuleSource> modules = nullptr,
                  translate::TTranslator* translator = nullptr)
      : game(Services(std::move(modules), translator)) {}
  TGameServices Services(std::unique_ptr<script::TModuleSource> modules, translate::TTranslator* translator) {
    TGameServices services{settings, input, random};
    services.modules = std::move(modules);
    services.pages = &pages;
    services.rollover = &rollover;
    services.translator = translator;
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
  // Every new page is published here.
  TPagePublisher pages;
  TRolloverRelay rollover;
  TGame game;
};

// A text of the module's pool from UTF-8, as the assembler stores it: one
// unit per character, its Shift-JIS bytes in order.
inline uint32_t Utf8Text(scripttest::TModuleBuilder& module, const std::string& utf8) {
  std::vector<uint8_t>& pool = module.Image().text;
  const auto at = static_cast<uint32_t>(pool.size());
  const qelib::TString bytes = qelib::Utf8ToCp932(utf8);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    pool.push_back(lead ? b : 0);
    pool.push_back(lead ? static_cast<uint8_t>(bytes[++i]) : b);
  }
  pool.push_back(0);
  pool.push_back(0);
  return at;
}

inline std::unique_ptr<script::TModuleSource> Modules(scripttest::TModuleBuilder& start) {
  auto modules = std::make_unique<script::TMemoryModuleSource>();
  modules->Add("start.ocb", start.Build());
  return modules;
}

}  // namespace gametest
