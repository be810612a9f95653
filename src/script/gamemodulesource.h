#pragma once
// The game's modules: members of the script pack, then loose files of the
// script folder, read through the file layer.
#include "script/modulesource.h"

namespace script {

class TGameModuleSource : public TModuleSource {
public:
  TGameModuleSource(qelib::TString packPath, qelib::TString folder, qelib::TString extension);

  // The pack member when the pack exists and holds it, else the loose file.
  std::optional<TBytes> Find(const qelib::TString& name) override;
  // The pack's members in entry order, then the folder's files; a file that
  // cannot be read is skipped. A file error the player does not retry
  // (TFileError) ends the walk.
  void ForEach(const std::function<void(const qelib::TString&, const TBytes&)>& visit) override;

private:
  bool PackExists();

  qelib::TString packPath;
  qelib::TString folder;
  qelib::TString extension;
};

}  // namespace script
