/*
 * Connects the sound code to the file layer by returning callables that look files up at each
 * call. Sound names go through SoundMember, so locating and loading agree on the archive and
 * member. Whatever cannot be found comes back as an empty optional or a null source.
 */
#include "sound/soundfiles.h"

#include "files/files.h"

TSoundLocator FileLayerLocator() {
  return [](const qelib::TString& pack, const qelib::TString& name) -> std::optional<TSoundLocation> {
    const files::TMemberPath where = SoundMember(pack, name);
    const int64_t offset = files::LocateMember(where.archive, where.member, false);
    if (offset < 0) return std::nullopt;
    return TSoundLocation{where.archive, offset};
  };
}

TSoundLoader FileLayerLoader() {
  return [](const qelib::TString& pack, const qelib::TString& name) {
    const files::TMemberPath where = SoundMember(pack, name);
    return files::ReadMember(where.archive, where.member, false);
  };
}

TSoundServices FileLayerSoundServices() {
  // Only open is replaced; the clock and the report stay the defaults.
  TSoundServices services = DefaultSoundServices();
  services.open = [](const qelib::TString& path) -> std::unique_ptr<TSoundSource> {
    const std::filesystem::path file = files::ResolvePath(path, false);
    if (file.empty()) return nullptr;
    return OpenSoundFile(file);
  };
  return services;
}

TCdAudio::TListReader FileLayerCdList(bool driveSearch,
                                      std::function<std::optional<std::filesystem::path>()> findMountedDisc) {
  // Captures by value, so the reader can be kept after this function returns.
  return [driveSearch, findMountedDisc]() -> std::optional<TCdAudio::TListFile> {
    const std::filesystem::path list = files::ResolvePath(driveSearch ? "CDDALIST" : "3:/CDDALIST", false);
    if (list.empty()) return std::nullopt;
    std::optional<files::TBytes> text = files::ReadRealFileAll(list);
    if (!text) return std::nullopt;
    // Asked only once the list has been read, so a missing list causes no disc search. Without a
    // mounted disc the list's own folder is used.
    const std::optional<std::filesystem::path> mounted =
        driveSearch && findMountedDisc ? findMountedDisc() : std::nullopt;
    return TCdAudio::TListFile{std::move(*text), (mounted ? *mounted : list.parent_path()).string()};
  };
}
