#include "sound/soundlocator.h"

qelib::TString SoundMemberName(const qelib::TString& name) {
  if (name.find('.') != qelib::TString::npos) return name;
  return name + ".px";
}
