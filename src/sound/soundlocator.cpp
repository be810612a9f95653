/*
 * Turns pack and sound names into archive paths, working on the strings alone.
 */
#include "sound/soundlocator.h"

namespace {

constexpr const char* kSoundExtension = "px";

}  // namespace

files::TMemberPath SoundMember(const qelib::TString& pack, const qelib::TString& name) {
  return files::ArchiveMemberPath(pack, name, kSoundExtension);
}

qelib::TString PatchPackPath(const qelib::TString& pack) {
  const size_t dot = pack.rfind('.');
  const size_t slash = pack.rfind('/');
  // A dot inside a folder name is no extension: "a.b/voice" becomes "!a.b/voice.patch".
  const bool hasExtension = dot != qelib::TString::npos && (slash == qelib::TString::npos || dot > slash);
  const size_t stem = hasExtension ? dot : pack.size();
  return "!" + pack.substr(0, stem) + ".patch" + pack.substr(stem);
}
