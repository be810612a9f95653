/*
 * Serves modules from the script pack and from the loose folder, both through the file layer. Find
 * stops at the first place that has the module, so a pack member hides a loose file of the same
 * name. ForEach does not merge the two: a module present in both is visited twice, the pack's copy
 * first.
 */
#include "script/gamemodulesource.h"

#include <limits>

#include "files/files.h"

namespace script {

TGameModuleSource::TGameModuleSource(qelib::TString pack, qelib::TString folderPath, qelib::TString ext)
    : packPath(std::move(pack)), folder(std::move(folderPath)), extension(std::move(ext)) {}

bool TGameModuleSource::PackExists() { return files::Packs().Ensure(packPath, false); }

std::optional<TBytes> TGameModuleSource::Find(const qelib::TString& name) {
  const qelib::TString fileName = ModuleFileName(name, extension);
  if (PackExists()) {
    const TPackArchive* pack = files::Packs().Get(packPath);
    if (pack && pack->Find(fileName).found) return files::ReadMember(packPath, fileName, true);
  }
  // A missing module is a script error, not a file error: no retry dialog.
  return files::ReadFileAll(folder + "/" + fileName, false);
}

void TGameModuleSource::ForEach(const std::function<void(const qelib::TString&, const TBytes&)>& visit) {
  if (PackExists()) {
    const int32_t count = files::Packs().Count(packPath);
    for (int32_t i = 0; i < count; ++i) {
      const char* member = files::Packs().NameAt(packPath, i);
      if (member == nullptr) continue;
      // The bytes live only until visit returns, so a visitor that needs them longer must copy
      // them.
      if (const std::optional<TBytes> bytes = files::ReadMember(packPath, member, true)) {
        visit(ModuleNameOf(member), *bytes);
      }
    }
  }
  for (const qelib::TString& entry : files::ListFiles(folder, std::numeric_limits<size_t>::max())) {
    const std::optional<TBytes> bytes =
        files::ReadFileAll(folder + "/" + ModuleFileName(entry, extension), false);
    // An empty file still counts as read and is visited; only a failed read is passed over.
    if (bytes) visit(ModuleNameOf(entry), *bytes);
  }
}

}  // namespace script
