#pragma once
// One language's translations, keyed by each text's identity (the entry's
// context). A translation stands in for its original only when its entry is
// translated, not fuzzy, written for the same original (msgid) and keeps
// the original's string variables and link markers; otherwise the original
// shows.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace translate {

enum class TEntryState : uint8_t { Translated, Missing, Untranslated, Fuzzy, Stale, FormatMismatch };

struct TCatalogueEntry {
  std::string original;
  std::string translation;
  bool fuzzy = false;
  std::string file;  // where the entry was read, for diagnostics
};

class TCatalogue {
public:
  // Adds an entry; a later entry with the same context replaces an earlier.
  void Add(const std::string& context, TCatalogueEntry entry);
  // How the entry for this text stands.
  TEntryState StateOf(const std::string& context, const std::string& original) const;
  // The translation to show, or null to show the original.
  const std::string* Find(const std::string& context, const std::string& original) const;
  // The translation of the first usable entry for this original whose
  // context ends in ":field", or null.
  const std::string* FindByOriginal(const std::string& field, const std::string& original) const;
  int32_t Count() const { return static_cast<int32_t>(entries.size()); }
  // "FILE: …" for every translated entry whose string variables or link
  // markers differ from its original's.
  std::vector<std::string> FormatDiagnostics() const;

private:
  std::map<std::string, TCatalogueEntry, std::less<>> entries;
};

}  // namespace translate
