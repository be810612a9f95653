#pragma once
// What a page shows in place of its own text when it is read in another
// language: the speaker's name and the body in UTF-8, and the language's
// code. The page keeps its own text for saves, read marks and the backlog's
// original; the overlay is never saved.
#include <string>

struct TTextOverlay {
  std::string name;  // empty for a page without a speaker
  std::string body;  // explicit line breaks as "\n"
  std::string language;
  bool operator==(const TTextOverlay&) const = default;
};
