/*
 * Turns packed reference words into pointers to floats, then assigns or compares through them.
 * Every operation goes through Resolve first, which picks either a slot of the global area or a
 * local of the running module. A reference that resolves to null makes an assignment do nothing, a
 * comparison false and an integer read 0, so script commands need no check of their own.
 */
#include "script/variables.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace script {

namespace {

// Not an offset: it marks the names that go to the running module instead of the global area.
constexpr int32_t kLocalBank = -1;

struct TBankEntry {
  char name[4];
  int32_t first;
};

// Looked up in this order; the first match wins.
constexpr TBankEntry kBanks[] = {
    {"GLO", kBankGlobal}, {"GLB", kBankGlobal}, {"FLG", kBankGlobal}, {"STA", kBankState},
    {"CGV", kBankImages}, {"HSC", kBankScenes}, {"HST", kBankScenes}, {"MUS", kBankMusic},
    {"MOV", kBankMovies}, {"TMP", kLocalBank},  {"TEM", kLocalBank},
};

}  // namespace

TVariables::TVariables(TScriptSystem& scriptSystem, TScriptDiagnostics& sink)
    : system(scriptSystem), diagnostics(sink), area(kGlobalFloatCount, 0.0f) {}

void TVariables::Clear() { area.assign(kGlobalFloatCount, 0.0f); }

void TVariables::ClearFlags() { std::fill(area.begin(), area.begin() + kFlagFloatCount, 0.0f); }

float* TVariables::Global(int32_t index) {
  if (index < 0 || index >= kGlobalFloatCount) return nullptr;
  return &area[static_cast<size_t>(index)];
}

// Splits the word into three name characters and an index. For example 0x03415453 holds the bytes
// 53 54 41, "STA", and index 3, which gives global float 256 + 3 = 259. Local banks give null
// while no module runs.
float* TVariables::Resolve(uint32_t ref) {
  const char bank[4] = {static_cast<char>(ref & 0xFF), static_cast<char>((ref >> 8) & 0xFF),
                        static_cast<char>((ref >> 16) & 0xFF), 0};
  const int32_t index = static_cast<int32_t>(ref >> 24);
  for (const TBankEntry& entry : kBanks) {
    if (std::memcmp(entry.name, bank, 3) != 0) continue;
    return entry.first == kLocalBank ? system.Local(index) : Global(entry.first + index);
  }
  diagnostics.Error("知らない変数名です: %s", bank);
  return nullptr;
}

int32_t TVariables::IntValue(uint32_t ref) {
  // The conversion cuts toward zero, so 2.9 reads as 2.
  const float* value = Resolve(ref);
  return value ? static_cast<int32_t>(*value) : 0;
}

void TVariables::Apply(float* target, int32_t code, uint32_t valueBits) {
  const float value = std::bit_cast<float>(valueBits);
  switch (code) {
    case kAssignSet:
      // Copies the bits without float arithmetic, so any pattern arrives unchanged.
      std::memcpy(target, &valueBits, 4);
      break;
    case kAssignAdd:
      *target += value;
      break;
    case kAssignSub:
      *target -= value;
      break;
    case kAssignMul:
      *target *= value;
      break;
    case kAssignDiv:
      *target /= value;
      break;
    default:
      diagnostics.Error("知らないオペレータっぽい");
      break;
  }
}

void TVariables::Assign(uint32_t target, int32_t code, uint32_t valueBits) {
  if (float* left = Resolve(target)) Apply(left, code, valueBits);
}

void TVariables::AssignFrom(uint32_t target, int32_t code, uint32_t sourceRef) {
  // Both sides are resolved before either is tested, so two unknown banks are both reported.
  float* left = Resolve(target);
  const float* right = Resolve(sourceRef);
  if (left && right) Apply(left, code, std::bit_cast<uint32_t>(*right));
}

bool TVariables::Test(float left, int32_t code, float right) {
  switch (code) {
    case kCompareEqual:
      return left == right;
    case kCompareLess:
      return left < right;
    case kCompareGreater:
      return left > right;
    case kCompareLessEqual:
      return left <= right;
    case kCompareGreaterEqual:
      return left >= right;
    case kCompareNotEqual:
      return left != right;
    default:
      diagnostics.Error("知らないオペレータです");
      return false;
  }
}

bool TVariables::Compare(uint32_t ref, int32_t code, float value) {
  const float* left = Resolve(ref);
  // An unresolved variable fails even the not-equal test.
  return left && Test(*left, code, value);
}

bool TVariables::CompareWith(uint32_t ref, int32_t code, uint32_t otherRef) {
  const float* left = Resolve(ref);
  const float* right = Resolve(otherRef);
  return left && right && Test(*left, code, *right);
}

}  // namespace script
