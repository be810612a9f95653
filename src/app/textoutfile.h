#pragma once
// The text-out stream as a file, for translators and tests: one line of
// JSON per page, {"name": …, "text": …, "module": …, "message": …}, written
// and flushed as the page starts, so a reader following the file sees it at
// once.
#include <filesystem>
#include <fstream>

#include "game/pagepublisher.h"

class TTextOutFile : public TPageSink {
public:
  // Throws std::runtime_error naming the file when it cannot be created.
  explicit TTextOutFile(std::filesystem::path file);
  void PageShown(const TPage& page) override;

private:
  std::filesystem::path file;
  std::ofstream out;
  bool failed = false;
};

// One page as its line of the stream, without the line break.
std::string TextOutLine(const TPage& page);
