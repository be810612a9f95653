#pragma once
// One loaded module on the script system's stack: its parsed sections and the
// run-time state of its execution (position, recent positions, the return
// stack of calls within the module, the local variables).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "qelib/tstring.h"
#include "save/savableobject.h"
#include "script/instruction.h"
#include "script/moduleimage.h"
#include "script/textunits.h"

namespace script {

class TScriptFile : public TSavableObject {
public:
  static constexpr int32_t kRecentCount = 16;
  static constexpr int32_t kReturnStackSize = 256;
  static constexpr int32_t kDefaultLocalBytes = 1024;

  TScriptFile() = default;
  virtual ~TScriptFile() = default;

  // Takes a freshly parsed module: position 0, locals zero, no message.
  void Load(const qelib::TString& moduleName, TModuleImage parsed, int32_t localBytes, bool bySystem);

  // position, current message, return stack, its top, locals, flag.
  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  // Overwrites the run-time state from a record; the module itself must
  // already be loaded. -1 when the record is short or its values are out of
  // range (nothing is changed then).
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

  // Fetch: remembers the position, returns the instruction there and moves
  // past it. False at the end of the code or on a malformed length.
  bool Fetch(TInstruction& out);
  // The instruction at the position, or the first one at or after it whose
  // opcode is not in skip; false when the code ends first.
  bool Peek(TInstruction& out, std::span<const uint16_t> skip = {}) const;
  void Rewind(int32_t n);

  // A CALL within the module; false when the return stack is full.
  bool PushReturn(int32_t returnPosition);
  bool PopReturn();

  const qelib::TString& Name() const { return name; }
  const TModuleImage& Image() const { return image; }
  uint32_t Unique() const { return image.unique; }
  int32_t Position() const { return position; }
  void SetPosition(int32_t value) { position = value; }
  const std::array<int32_t, kRecentCount>& Recent() const { return recent; }
  int32_t ReturnTop() const { return returnTop; }
  bool EnteredBySystem() const { return enteredBySystem; }
  int32_t CurrentMessage() const { return currentMessage; }
  void SetCurrentMessage(int32_t textOffset) { currentMessage = textOffset; }

  float* Local(int32_t index);
  int32_t LocalCount() const { return static_cast<int32_t>(locals.size()); }
  TTextUnits Text(uint32_t offset) const { return TextAt(image.text, offset); }
  bool Name(uint32_t offset, qelib::TString& out) const { return NameAt(image.names, offset, out); }

private:
  TModuleImage image;
  qelib::TString name;
  int32_t position = 0;
  std::array<int32_t, kRecentCount> recent{};
  std::array<int32_t, kReturnStackSize> returnStack{};
  int32_t returnTop = 0;
  std::vector<float> locals;
  int32_t currentMessage = -1;
  bool enteredBySystem = false;
};

}  // namespace script
