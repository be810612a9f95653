#include "sound/soundlocator.h"

qelib::TString SoundMemberName(const qelib::TString& name) {
  if (name.find('.') != qelib::TString::npos) return name;
  return name + ".px";
}

qelib::TString PatchPackPath(const qelib::TString& pack) {
  const size_t dot = pack.rfind('.');
  const size_t slash = pack.rfind('/');
  const bool hasExtension = dot != qelib::TString::npos && (slash == qelib::TString::npos || dot > slash);
  const size_t stem = hasExtension ? dot : pack.size();
  return "!" + pack.substr(0, stem) + ".patch" + pack.substr(stem);
}
