#pragma once
// The CD track list "CDDALIST": which track plays each music name, and
// whether it loops. A text file of lines "NAME TRACK LOOP" (fields
// separated by blanks or tabs, lines by CR, LF or CR LF).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "qelib/tstring.h"

struct TCdTrackEntry {
  qelib::TString name;  // normalised
  int32_t track = 0;
  int32_t loop = 0;  // non-zero: loop
};

// Names are at most this many bytes.
constexpr size_t kCdNameMax = 255;
// Tracks a disc can hold.
constexpr int32_t kCdTrackMax = 99;

// The name a music request is looked up by: the part after the last "/" and
// the last "\", before the last ".", with ASCII letters folded to lower case
// (the second bytes of Shift-JIS characters are left alone).
qelib::TString NormaliseMusicName(std::string_view name);

// The entries of the list's text. A line that is not three fields, names a
// longer name, a track outside 1 … 99 or a loop flag that is not a number is
// left out and reported (with its line number) through diagnostic; blank
// lines are skipped.
std::vector<TCdTrackEntry> ParseCdTrackList(std::span<const uint8_t> text,
                                            const std::function<void(const std::string&)>& diagnostic);
