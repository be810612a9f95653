/*
 * Ties the script parts together for one run and prints their state as text. Boot fills the source
 * slot if it is empty, builds the catalogue from it and sizes the read-state set and the history
 * by what the catalogue counted. BeginRun and Step then hand over to the interpreter. The module
 * stack loads through the same slot, so the slot must be filled before a run begins.
 */
#include "script/scriptgame.h"

#include <algorithm>
#include <cstdio>

#include "config/settings.h"
#include "files/fileerror.h"
#include "script/gamemodulesource.h"
#include "text/readstatelayout.h"

namespace script {

namespace {

struct TBankName {
  const char* name;
  int32_t first;
};

// first is the number of the bank's element 0, so element i is read as global first + i.
constexpr TBankName kDumpBanks[] = {{"GLO", kBankGlobal}, {"STA", kBankState}, {"CGV", kBankImages},
                                    {"HSC", kBankScenes}, {"MUS", kBankMusic}, {"MOV", kBankMovies}};

void AppendValue(std::string& out, const char* bank, int32_t index, float value) {
  char text[64];
  std::snprintf(text, sizeof text, " %s[%d]=%g", bank, index, static_cast<double>(value));
  out += text;
}

}  // namespace

// An empty slot behaves like a source without modules.
std::optional<TBytes> TModuleSourceSlot::Find(const qelib::TString& name) {
  return current ? current->Find(name) : std::nullopt;
}

void TModuleSourceSlot::ForEach(const std::function<void(const qelib::TString&, const TBytes&)>& visit) {
  if (current) current->ForEach(visit);
}

// Members are built in the order the header declares them. The interpreter needs the system and
// the variables, and flow needs the interpreter's state, so that order must stay.
TScriptGame::TScriptGame(qelib::TRandom& random)
    : interpreter(system, variables, diagnostics, random),
      flow({system, variables, interpreter.State(), random}) {
  interpreter.SetHistory(&history);
  flow.Register(interpreter.Commands());
}

bool TScriptGame::Boot(TSettings&) {
  if (source.Get() == nullptr) {
    const TScriptStartParameters defaults;
    source.Set(std::make_unique<TGameModuleSource>(defaults.packPath, defaults.folder, defaults.extension));
  }
  try {
    // Building comes before the read-state set and the history are re-created, so a file error
    // leaves the old ones in place.
    catalogue.Build(source, diagnostics);
  } catch (const TFileError&) {
    return false;
  }
  TReadStateWidths widths;
  widths.unique = catalogue.UniqueBits();
  widths.message = catalogue.MessageBits();
  // Capped in 64 bits before narrowing: a total of 3,000,000,000 becomes 2,147,483,647 and not a
  // negative number.
  const auto capacity = static_cast<int32_t>(std::min<int64_t>(catalogue.MessageTotal(), INT32_MAX));
  CreateReadStateSet(readState, capacity, widths);
  CreateBacklogHistory(history, capacity, widths);
  return true;
}

bool TScriptGame::BeginRun(TSettings& settings, bool trace) { return interpreter.NewStory(settings, trace); }

bool TScriptGame::Step(TStepContext& context) { return interpreter.Step(context); }

// Empties only the module stack; variables, read state and history keep their contents.
void TScriptGame::EndRun() { system.Reset(); }

std::string TScriptGame::Dump() {
  std::string out = "scripts: depth " + std::to_string(system.Depth()) + "\n";
  for (int32_t slot = 0; slot < system.Depth(); ++slot) {
    const TScriptFile& file = *system.Module(slot);
    char line[256];
    std::snprintf(line, sizeof line, "  [%d] %s position %d returns %d unique %u%s\n", slot,
                  Printable(file.Name()).c_str(), file.Position(), file.ReturnTop(), file.Unique(),
                  file.EnteredBySystem() ? " (system)" : "");
    out += line;
  }
  const TInterpreterState& s = interpreter.State();
  char line[256];
  std::snprintf(line, sizeof line, "wait: %d resume %d saved %d frames %d\n", s.waitState, s.resumeState,
                s.savedWaitState, s.frameCounter);
  out += line;
  out += "locals:";
  // Only the running module's locals are printed; the test in the loop condition covers an empty
  // stack.
  for (int32_t i = 0; system.Running() && i < system.Running()->LocalCount(); ++i) {
    const float value = *system.Running()->Local(i);
    if (value != 0.0f) AppendValue(out, "TMP", i, value);
  }
  out += "\nglobals:";
  for (const TBankName& bank : kDumpBanks) {
    for (int32_t i = 0; i < kBankSize; ++i) {
      const float value = *variables.Global(bank.first + i);
      if (value != 0.0f) AppendValue(out, bank.name, i, value);
    }
  }
  out += "\n";
  return out;
}

}  // namespace script
