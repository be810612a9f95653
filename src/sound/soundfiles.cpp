#include "sound/soundfiles.h"

#include "files/files.h"

TSoundLocator FileLayerLocator() {
  return [](const qelib::TString& pack, const qelib::TString& name) -> std::optional<TSoundLocation> {
    const int64_t offset = files::LocateMember(pack, SoundMemberName(name), false);
    if (offset < 0) return std::nullopt;
    return TSoundLocation{pack, offset};
  };
}

TSoundLoader FileLayerLoader() {
  return [](const qelib::TString& pack, const qelib::TString& name) {
    return files::ReadMember(pack, SoundMemberName(name), false);
  };
}

TSoundServices FileLayerSoundServices() {
  TSoundServices services = DefaultSoundServices();
  services.open = [](const qelib::TString& path) -> std::unique_ptr<TSoundSource> {
    const std::filesystem::path file = files::ResolvePath(path, false);
    if (file.empty()) return nullptr;
    return OpenSoundFile(file);
  };
  return services;
}
