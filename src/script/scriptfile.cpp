/*
 * Steps through the code of one loaded module and saves that progress. Fetch moves the position
 * past each instruction and notes where it began, Rewind goes back by those notes, and the return
 * stack holds positions for calls inside the module. Load must come before LoadFrom, because it
 * sets the number of locals that the record's size depends on.
 */
#include "script/scriptfile.h"

#include <algorithm>
#include <cstring>

namespace script {

namespace {

// Copies bytes because the value can lie at an unaligned address: in the system's record a name of
// varying length comes before it.
void Put(uint8_t*& p, int32_t value) {
  std::memcpy(p, &value, 4);
  p += 4;
}

int32_t Get(const uint8_t*& p) {
  int32_t value;
  std::memcpy(&value, p, 4);
  p += 4;
  return value;
}

}  // namespace

void TScriptFile::Load(const qelib::TString& moduleName, TModuleImage parsed, int32_t localBytes,
                       bool bySystem) {
  image = std::move(parsed);
  name = moduleName;
  position = 0;
  recent.fill(0);
  returnStack.fill(0);
  returnTop = 0;
  // Only whole floats count: 1026 bytes give 256 locals, and a negative size gives none.
  locals.assign(static_cast<size_t>(std::max(localBytes, 0) / 4), 0.0f);
  currentMessage = -1;
  enteredBySystem = bySystem;
}

// With 1024 bytes of locals this is 4 + 4 + 1024 + 4 + 1024 + 1 = 2061; the whole return stack is
// counted, however little of it is in use.
int32_t TScriptFile::SavedSize() {
  return 4 + 4 + 4 * kReturnStackSize + 4 + static_cast<int32_t>(locals.size()) * 4 + 1;
}

int32_t TScriptFile::SaveTo(uint8_t* buffer) {
  uint8_t* p = buffer;
  Put(p, position);
  Put(p, currentMessage);
  for (const int32_t entry : returnStack) Put(p, entry);
  Put(p, returnTop);
  std::memcpy(p, locals.data(), locals.size() * 4);
  p += locals.size() * 4;
  *p++ = enteredBySystem ? 1 : 0;
  return static_cast<int32_t>(p - buffer);
}

int32_t TScriptFile::LoadFrom(const TLoadContext&, const uint8_t* buffer, int32_t length) {
  const int32_t size = SavedSize();
  if (buffer == nullptr || length < size) return -1;
  const uint8_t* p = buffer;
  const int32_t newPosition = Get(p);
  const int32_t newMessage = Get(p);
  std::array<int32_t, kReturnStackSize> newStack;
  for (int32_t& entry : newStack) entry = Get(p);
  const int32_t newTop = Get(p);
  // A top equal to the size is valid and means a full stack.
  if (newTop < 0 || newTop > kReturnStackSize) return -1;
  position = newPosition;
  currentMessage = newMessage;
  returnStack = newStack;
  returnTop = newTop;
  std::memcpy(locals.data(), p, locals.size() * 4);
  p += locals.size() * 4;
  enteredBySystem = *p++ != 0;
  // Recent positions are not in the record, so a Rewind straight after loading goes to position 0.
  recent.fill(0);
  return size;
}

bool TScriptFile::Fetch(TInstruction& out) {
  if (!ReadInstruction(image.code, position, out)) return false;
  // Copies from the back because source and target overlap; the oldest position falls out.
  std::copy_backward(recent.begin(), recent.end() - 1, recent.end());
  recent[0] = position;
  position += out.length;
  return true;
}

bool TScriptFile::Peek(TInstruction& out, std::span<const uint16_t> skip) const {
  int32_t at = position;
  while (ReadInstruction(image.code, at, out)) {
    if (std::find(skip.begin(), skip.end(), out.opcode) == skip.end()) return true;
    at += out.length;
  }
  return false;
}

// n = 1 goes back to the instruction fetched last, n = 3 to the third last; values outside 1 to 16
// are clamped. The entries gone back over are dropped, because fetching those instructions again
// records them again.
void TScriptFile::Rewind(int32_t n) {
  const int32_t b = std::clamp(n - 1, 0, kRecentCount - 1);
  position = recent[static_cast<size_t>(b)];
  const int32_t shift = b + 1;
  for (int32_t i = 0; i < kRecentCount; ++i) {
    recent[static_cast<size_t>(i)] = i + shift < kRecentCount ? recent[static_cast<size_t>(i + shift)] : 0;
  }
}

bool TScriptFile::PushReturn(int32_t returnPosition) {
  if (returnTop >= kReturnStackSize) return false;
  returnStack[static_cast<size_t>(returnTop++)] = returnPosition;
  return true;
}

bool TScriptFile::PopReturn() {
  if (returnTop == 0) return false;
  position = returnStack[static_cast<size_t>(--returnTop)];
  return true;
}

float* TScriptFile::Local(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(locals.size())) return nullptr;
  return &locals[static_cast<size_t>(index)];
}

}  // namespace script
