#pragma once
// The modules that are executing: a small stack of loaded modules, the top one
// running. Moves control between modules (JUMP, CALL, RETURN across files)
// and within one (through the module's own return stack), and saves and
// restores all of it with a game.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "qelib/tstring.h"
#include "save/dumpedobject.h"
#include "save/savableobject.h"
#include "script/diagnostics.h"
#include "script/instruction.h"
#include "script/modulesource.h"
#include "script/scriptfile.h"

namespace script {

// A jump operand below this value is a position in the running module;
// otherwise its low 24 bits are a name-pool offset naming another module.
constexpr uint32_t kModuleTargetBase = 0x1000000u;
constexpr uint32_t kNameOffsetMask = 0xFFFFFFu;
constexpr int32_t kNoTarget = -1;

struct TScriptStartParameters {
  qelib::TString folder = "misc/script";
  qelib::TString extension = "ocb";
  qelib::TString packPath = "misc/script.pk";
  qelib::TString startModule = "start";
  int32_t capacity = 4;
  int32_t localBytes = TScriptFile::kDefaultLocalBytes;
  bool trace = false;
};

class TScriptSystem : public TSavableObject {
public:
  TScriptSystem(TModuleSource& source, TScriptDiagnostics& diagnostics);
  virtual ~TScriptSystem() = default;

  // Clears everything and enters the start module; false when it is missing.
  // Modules are read and parsed once per story: each is kept from its first
  // use until the next Start, so a module that CALLs or JUMPs in a loop costs
  // no file access. A changed module file, or a new one in the patch folder,
  // is picked up when the next story starts (back at the title, or the next
  // time the program runs).
  bool Start(const TScriptStartParameters& parameters);
  // Back to the stopped state: no module, depth 0.
  void Reset();

  int32_t Depth() const { return static_cast<int32_t>(stack.size()); }
  TScriptFile* Running() { return stack.empty() ? nullptr : stack.back().get(); }
  const TScriptFile* Running() const { return stack.empty() ? nullptr : stack.back().get(); }
  TScriptFile* Module(int32_t slot) { return stack[static_cast<size_t>(slot)].get(); }
  const TScriptFile* Module(int32_t slot) const { return stack[static_cast<size_t>(slot)].get(); }
  const TScriptStartParameters& Parameters() const { return parameters; }
  TScriptDiagnostics& Diagnostics() { return diagnostics; }

  bool Fetch(TInstruction& out);
  bool Peek(TInstruction& out, std::span<const uint16_t> skip = {}) const;
  void Jump(int32_t target);
  void Call(int32_t target, int32_t returnPosition);
  // True when control returned; false when there was nothing to return to.
  bool Return();
  // Runs a module on behalf of a system screen (only while a module runs).
  bool SystemCall(const qelib::TString& name, bool bySystem);
  // Drops the modules down to and including the newest one a system CALL
  // entered, as if it had returned; false (nothing dropped) when there is
  // none.
  bool LeaveSystemCall();
  bool ReplaceTop(const qelib::TString& name);
  bool PushModule(const qelib::TString& name, bool bySystem);
  void Rewind(int32_t n);

  // Queries on the running module; empty, null or 0 when none runs.
  TTextUnits Text(uint32_t offset) const;
  bool Name(uint32_t offset, qelib::TString& out) const;
  float* Local(int32_t index);
  uint32_t Unique() const;
  int32_t MessageCount() const;
  std::optional<int32_t> MessageAddress(int32_t number) const;
  void SetCurrentMessage(int32_t textOffset);
  // The newest module's current message as plain code page 932 text.
  qelib::TString PlainText() const;

  // The message windows as they were at the latest save point, which a
  // followed link pushes so that its return can restore them. Not part of
  // the system's own image.
  TDumpedObject& TextSnapshot() { return textSnapshot; }

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  // Reloads every saved module afresh and restores its run-time state. A
  // record naming a module that no longer exists is refused (-1) and the
  // running stack is kept as it was.
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

private:
  std::unique_ptr<TScriptFile> LoadModule(const qelib::TString& name, bool bySystem);
  // The parsed module of that name, read from the source on first use; null
  // when it does not exist.
  const TModuleImage* Parsed(const qelib::TString& name);
  // The module name a cross-module target names, or false.
  bool TargetName(int32_t target, qelib::TString& out) const;

  TModuleSource& source;
  TScriptDiagnostics& diagnostics;
  TScriptStartParameters parameters;
  std::vector<std::unique_ptr<TScriptFile>> stack;
  TDumpedObject textSnapshot;
  // Every module asked for since Start, missing ones as nothing.
  std::map<qelib::TString, std::optional<TModuleImage>> parsed;
};

// A module name ready for a diagnostic (UTF-8).
std::string Printable(const qelib::TString& cp932);

}  // namespace script
