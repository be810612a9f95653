#pragma once
// The translation being played: one language's file, read again when it
// changes (checked at most once per page, so a translator sees an edited line
// at the next page), and the overlays it gives the texts a player reads.
// Texts without a usable translation keep their original.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "text/framedtext.h"
#include "text/textoverlay.h"
#include "translate/catalogue.h"
#include "translate/textkey.h"

class TTextVariables;

namespace translate {

using TReport = std::function<void(const std::string&)>;

// The texts of one page as the script gives them: the speaker's name (empty
// for none) and the body before the window adds anything.
struct TPageTexts {
  std::span<const TTextUnit> name;
  std::span<const TTextUnit> body;
  std::span<const TTextSpan> links;
};

// The texts of a laid-out page as the script gave them: the sources up to
// their ends, the body without the closing bracket a named page adds.
TPageTexts PageTextsOf(const TFramedText& page);

class TTranslator {
public:
  // No translation: every text keeps its original.
  TTranslator() = default;
  // Reads the file now; its problems go to report (stderr when empty).
  TTranslator(std::string language, std::filesystem::path file, TReport report = {});

  // Whether a language is played.
  bool Active() const { return !language.empty(); }
  const std::string& Language() const { return language; }
  const std::filesystem::path& File() const { return file; }
  const TCatalogue& Catalogue() const { return catalogue; }

  // Reads the file again when its modification time changed.
  void Refresh();

  // The translation of one text, or null.
  const std::string* Find(const TTextKey& key, const std::string& original) const;

  // A page's overlay: the translated name and body, each falling back to its
  // original alone; none when neither is translated.
  std::optional<TTextOverlay> PageOverlay(const TTextKey& bodyKey, const TPageTexts& page,
                                          const TTextVariables* variables) const;
  // The overlay of a page whose identity is lost (a page restored from a
  // save): found by its original texts.
  std::optional<TTextOverlay> RestoredOverlay(const TPageTexts& page, const TTextVariables* variables) const;

private:
  void Load();
  std::optional<TTextOverlay> Overlay(const std::string* name, const std::string* body,
                                      const TPageTexts& page, const TTextVariables* variables) const;

  std::string language;
  std::filesystem::path file;
  TReport report;
  TCatalogue catalogue;
  std::optional<std::filesystem::file_time_type> loadedTime;
};

}  // namespace translate
