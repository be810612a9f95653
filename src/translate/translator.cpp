/*
 * Loads one language's file and builds the overlays that replace a page's name and body. Load
 * fills the catalogue and Refresh repeats it when the file's time changes. PageOverlay looks texts
 * up by key and RestoredOverlay by their originals; both leave the fallback and the expansion to
 * Overlay. Lookups use the form SourceText gives, the same one ModuleTexts produces.
 */
#include "translate/translator.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "translate/poreader.h"
#include "translate/sourcetext.h"

namespace translate {

namespace {

// The same words that end the contexts of message keys.
constexpr const char* kBodyField = "body";
constexpr const char* kNameField = "name";

// "」" in code page 932, which the window adds after a speaker's words.
constexpr TTextUnit kClosingBracket = TwoByteUnit(0x81, 0x76);

void ToStderr(const std::string& text) { std::fprintf(stderr, "orv: %s\n", text.c_str()); }

// Gives the whole span when it holds no end unit.
std::span<const TTextUnit> UpToEnd(std::span<const TTextUnit> units) {
  const auto end = std::ranges::find(units, kUnitEnd);
  return units.first(static_cast<size_t>(end - units.begin()));
}

}  // namespace

TPageTexts PageTextsOf(const TFramedText& page) {
  const std::span<const TTextUnit> name = UpToEnd(page.Name().Source());
  std::span<const TTextUnit> body = UpToEnd(page.Source());
  // The bracket is taken off only when there is a name, since otherwise it belongs to the text
  // itself. Left on, it would make the body differ from the script's original.
  if (!name.empty() && !body.empty() && body.back() == kClosingBracket) body = body.first(body.size() - 1);
  return {name, body, page.Spans()};
}

// Load uses both the file and the report, so it runs in the body, after every member is set.
TTranslator::TTranslator(std::string language, std::filesystem::path file, TReport report)
    : language(std::move(language)), file(std::move(file)), report(report ? std::move(report) : ToStderr) {
  Load();
}

void TTranslator::Load() {
  std::error_code error;
  // The time is taken before reading, so an edit made meanwhile leaves an older time here and the
  // next Refresh reads again.
  const auto time = std::filesystem::last_write_time(file, error);
  loadedTime = error ? std::nullopt : std::optional(time);
  TPoFile read = ReadPoFile(file);
  for (const std::string& problem : read.diagnostics) report(problem);
  for (const std::string& problem : read.catalogue.FormatDiagnostics()) report(problem);
  // A file that cannot be read at all keeps what was loaded before.
  if (read.opened) catalogue = std::move(read.catalogue);
}

void TTranslator::Refresh() {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(file, error);
  // Any different time counts, even an earlier one, as when an older copy is put back. If the time
  // cannot be read, the loaded catalogue stays in use.
  if (error || (loadedTime && time == *loadedTime)) return;
  Load();
}

const std::string* TTranslator::Find(const TTextKey& key, const std::string& original) const {
  return catalogue.Find(key.Context(), original);
}

std::optional<TTextOverlay> TTranslator::Overlay(const std::string* name, const std::string* body,
                                                 const TPageTexts& page,
                                                 const TTextVariables* variables) const {
  if (!name && !body) return std::nullopt;
  TTextOverlay overlay;
  // A missing translation falls back to the readable original, which goes through Expand as well,
  // so its variables are filled in and its link markers removed.
  overlay.name = Expand(name ? *name : SourceText(page.name), variables);
  overlay.body = Expand(body ? *body : SourceText(page.body, page.links), variables);
  overlay.language = language;
  return overlay;
}

std::optional<TTextOverlay> TTranslator::PageOverlay(const TTextKey& bodyKey, const TPageTexts& page,
                                                     const TTextVariables* variables) const {
  TTextKey nameKey = bodyKey;
  // The name shares all other parts of the body's key, so switching the field is enough: a
  // preview's body leads to the preview's name, any other body to the message's name.
  nameKey.field = bodyKey.field == TTextField::PreviewBody ? TTextField::PreviewName : TTextField::Name;
  const std::string* name = page.name.empty() ? nullptr : Find(nameKey, SourceText(page.name));
  return Overlay(name, Find(bodyKey, SourceText(page.body, page.links)), page, variables);
}

std::optional<TTextOverlay> TTranslator::RestoredOverlay(const TPageTexts& page,
                                                         const TTextVariables* variables) const {
  const std::string* name =
      page.name.empty() ? nullptr : catalogue.FindByOriginal(kNameField, SourceText(page.name));
  return Overlay(name, catalogue.FindByOriginal(kBodyField, SourceText(page.body, page.links)), page,
                 variables);
}

}  // namespace translate
