#pragma once
// Script variables: the global area of 3,840 floats reached through named
// banks, and the running module's 256 locals. A reference is one word: the
// bank's three characters in its low three bytes (memory order), the index in
// the top byte. Assignment and comparison take an operator code.
#include <array>
#include <cstdint>
#include <vector>

#include "script/diagnostics.h"
#include "script/scriptsystem.h"

namespace script {

constexpr int32_t kGlobalFloatCount = 3840;
constexpr int32_t kFlagFloatCount = 256;  // GLO, GLB and FLG

// Bank first floats within the global area.
constexpr int32_t kBankGlobal = 0;
constexpr int32_t kBankState = 256;
constexpr int32_t kBankImages = 512;
constexpr int32_t kBankScenes = 768;
constexpr int32_t kBankMusic = 1024;
constexpr int32_t kBankMovies = 1280;
constexpr int32_t kBankSize = 256;

// Makes a reference word from a bank name and an index.
constexpr uint32_t VariableRef(const char (&bank)[4], uint8_t index) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bank[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(bank[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bank[2])) << 16 | static_cast<uint32_t>(index) << 24;
}

enum TAssignCode : int32_t { kAssignSet = 5, kAssignAdd = 6, kAssignSub = 7, kAssignMul = 8, kAssignDiv = 9 };

enum TCompareCode : int32_t {
  kCompareEqual = 0,
  kCompareLess = 1,
  kCompareGreater = 2,
  kCompareLessEqual = 3,
  kCompareGreaterEqual = 4,
  kCompareNotEqual = 10,
};

class TVariables {
public:
  TVariables(TScriptSystem& system, TScriptDiagnostics& diagnostics);

  // A new story: every global float zero.
  void Clear();
  // The reset to title state: the flag floats (GLO, GLB, FLG) zero.
  void ClearFlags();

  float* Global(int32_t index);
  std::vector<float>& Area() { return area; }
  float* Bank(int32_t first) { return area.data() + first; }

  // The float a reference names, or null (an unknown bank is reported).
  float* Resolve(uint32_t ref);
  // Applies an operator to a variable with an immediate value (32 bits, so
  // code 5 copies them unchanged) or with a second variable.
  void Assign(uint32_t target, int32_t code, uint32_t valueBits);
  void AssignFrom(uint32_t target, int32_t code, uint32_t sourceRef);
  bool Compare(uint32_t ref, int32_t code, float value);
  bool CompareWith(uint32_t ref, int32_t code, uint32_t otherRef);

  // The value as a whole number, for flags and bit masks held in floats.
  int32_t IntValue(uint32_t ref);

private:
  void Apply(float* target, int32_t code, uint32_t valueBits);
  bool Test(float left, int32_t code, float right);

  TScriptSystem& system;
  TScriptDiagnostics& diagnostics;
  std::vector<float> area;
};

}  // namespace script
