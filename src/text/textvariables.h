#pragma once
// What text reads from the script's variables. The script system comes after
// text in the build, so it hands text this view of its variables.
#include <cstdint>

#include "qelib/tstring.h"

class TTextVariables {
public:
  virtual ~TTextVariables() = default;
  // Local variable TMP index of the running module; 0 for an index out of
  // range or when no module runs.
  virtual float Temporary(int32_t index) const = 0;
  // The contents (code page 932) of string variable number; empty when there
  // is none.
  virtual qelib::TString StringVariable(int32_t number) const = 0;
};
