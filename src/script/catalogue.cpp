/*
 * Parses every module of a source into a list and derives from it the key widths and the message
 * total. Build starts by clearing, so pointers from FindByUnique do not survive it.
 */
#include "script/catalogue.h"

#include <algorithm>

namespace script {

// Widens until value is below 2 to the power of bits: with a minimum of 12, 4095 gives 12 and 4096
// gives 13.
int32_t BitsFor(uint32_t value, int32_t minimum) {
  int32_t bits = minimum;
  while (bits < 32 && (uint64_t{1} << bits) <= value) ++bits;
  return bits;
}

void TScriptCatalogue::Clear() {
  entries.clear();
  uniqueBits = kMinUniqueBits;
  messageBits = kMinMessageBits;
  messageTotal = 0;
}

void TScriptCatalogue::Build(TModuleSource& source, TScriptDiagnostics& diagnostics) {
  Clear();
  source.ForEach([&](const qelib::TString& name, const TBytes& bytes) {
    entries.push_back(TCatalogueEntry{name, ParseModule(bytes)});
  });
  uint32_t largestUnique = 0;
  uint32_t largestCount = 0;
  for (const TCatalogueEntry& entry : entries) {
    if (entry.image.unique == 0) diagnostics.Error("UNIQUE:0 は使わないでください");
    const uint32_t count = static_cast<uint32_t>(entry.image.messages.size());
    largestUnique = std::max(largestUnique, entry.image.unique);
    largestCount = std::max(largestCount, count);
    messageTotal += count;
  }
  uniqueBits = BitsFor(largestUnique, kMinUniqueBits);
  // Sized by the count, not the last index, so 65,536 messages already take 17 bits.
  messageBits = BitsFor(largestCount, kMinMessageBits);
}

const TCatalogueEntry* TScriptCatalogue::FindByUnique(uint32_t unique) const {
  for (const TCatalogueEntry& entry : entries) {
    if (entry.image.unique == unique) return &entry;
  }
  return nullptr;
}

}  // namespace script
