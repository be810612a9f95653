/*
 * Stores entries by context and decides whether a translation may replace its original. StateOf
 * makes that decision for both lookups, while FormatDiagnostics reports entries whose marks differ
 * without needing the current original.
 */
#include "translate/catalogue.h"

#include "translate/sourcetext.h"

namespace translate {

namespace {

bool FormatMatches(const TCatalogueEntry& entry) {
  return FormatMarks(entry.original) == FormatMarks(entry.translation);
}

}  // namespace

void TCatalogue::Add(const std::string& context, TCatalogueEntry entry) {
  entries.insert_or_assign(context, std::move(entry));
}

TEntryState TCatalogue::StateOf(const std::string& context, const std::string& original) const {
  const auto found = entries.find(context);
  if (found == entries.end()) return TEntryState::Missing;
  const TCatalogueEntry& entry = found->second;
  // The first failing test names the state, so an empty entry that is also fuzzy counts as
  // Untranslated.
  if (entry.translation.empty()) return TEntryState::Untranslated;
  if (entry.fuzzy) return TEntryState::Fuzzy;
  if (entry.original != original) return TEntryState::Stale;
  if (!FormatMatches(entry)) return TEntryState::FormatMismatch;
  return TEntryState::Translated;
}

const std::string* TCatalogue::Find(const std::string& context, const std::string& original) const {
  if (StateOf(context, original) != TEntryState::Translated) return nullptr;
  // The Translated state proves that the entry exists, so the result of this second search needs
  // no check.
  return &entries.find(context)->second.translation;
}

const std::string* TCatalogue::FindByOriginal(const std::string& field, const std::string& original) const {
  // The colon makes the whole field name match: "name" does not accept a context ending in
  // ":surname".
  const std::string suffix = ":" + field;
  // The map is walked in context order, so the smallest matching context wins.
  for (const auto& [context, entry] : entries) {
    if (context.ends_with(suffix) && StateOf(context, original) == TEntryState::Translated)
      return &entry.translation;
  }
  return nullptr;
}

std::vector<std::string> TCatalogue::FormatDiagnostics() const {
  std::vector<std::string> out;
  for (const auto& [context, entry] : entries) {
    if (entry.translation.empty() || entry.fuzzy || FormatMatches(entry)) continue;
    out.push_back(entry.file + ": entry \"" + context +
                  "\": the translation's {n} references or [[links]] differ from the original's; the "
                  "original is shown");
  }
  return out;
}

}  // namespace translate
