#pragma once
// Where modules come from. The script system and the catalogue ask a source
// for file images by module name; the game's source looks in the script pack
// and then in the script folder, tests hand in images from memory.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "qelib/tstring.h"

namespace script {

using TBytes = std::vector<uint8_t>;

// The name a module is stored under: the name itself when it already has a
// period (the scan steps over two-byte characters), else name + "." + extension.
qelib::TString ModuleFileName(const qelib::TString& name, const qelib::TString& extension);

// The module name of a stored entry: everything before its last period.
qelib::TString ModuleNameOf(const qelib::TString& fileName);

class TModuleSource {
public:
  virtual ~TModuleSource() = default;
  // The file image of the named module, or nothing when it does not exist.
  virtual std::optional<TBytes> Find(const qelib::TString& name) = 0;
  // Every stored module in discovery order, as (module name, file image).
  virtual void ForEach(const std::function<void(const qelib::TString&, const TBytes&)>& visit) = 0;
};

// Modules held in memory under their stored names ("start.ocb").
class TMemoryModuleSource : public TModuleSource {
public:
  void Add(const qelib::TString& fileName, TBytes image);
  void Remove(const qelib::TString& fileName);
  std::optional<TBytes> Find(const qelib::TString& name) override;
  void ForEach(const std::function<void(const qelib::TString&, const TBytes&)>& visit) override;

private:
  std::vector<std::pair<qelib::TString, TBytes>> entries;
};

}  // namespace script
