#pragma once
// The list of every module found at start-up, each parsed once. It finds a
// module by its UNIQUE number (for the backlog and history display) and gives
// the key widths and the message total that size the read-state stores. It is
// never executed from.
#include <cstdint>
#include <vector>

#include "qelib/tstring.h"
#include "script/diagnostics.h"
#include "script/moduleimage.h"
#include "script/modulesource.h"

namespace script {

struct TCatalogueEntry {
  qelib::TString name;
  TModuleImage image;
};

class TScriptCatalogue {
public:
  static constexpr int32_t kMinUniqueBits = 12;
  static constexpr int32_t kMinMessageBits = 16;

  // Catalogues every module of the source in its order; reports each module
  // whose UNIQUE number is 0 (it stays in the catalogue).
  void Build(TModuleSource& source, TScriptDiagnostics& diagnostics);
  void Clear();

  int32_t Count() const { return static_cast<int32_t>(entries.size()); }
  const TCatalogueEntry& At(int32_t index) const { return entries[static_cast<size_t>(index)]; }
  // The first module with this UNIQUE number, or null.
  const TCatalogueEntry* FindByUnique(uint32_t unique) const;

  int32_t UniqueBits() const { return uniqueBits; }
  int32_t MessageBits() const { return messageBits; }
  int64_t MessageTotal() const { return messageTotal; }

private:
  std::vector<TCatalogueEntry> entries;
  int32_t uniqueBits = kMinUniqueBits;
  int32_t messageBits = kMinMessageBits;
  int64_t messageTotal = 0;
};

// The number of bits needed for value, never fewer than minimum.
int32_t BitsFor(uint32_t value, int32_t minimum);

}  // namespace script
