/*
 * Turns manifest text into a TSgxFile and lays such a structure out as file bytes. ParseManifest
 * works line by line: objects go into a table by number, while steps and entries are appended to
 * whatever was opened last, so a sequence has to come before its steps and a step before its
 * entries. Pictures are fetched through the caller's reader and encoded during parsing, so
 * AnimationFile only copies finished bytes. It writes sizes and offsets as zero first and patches
 * them once the data behind them has been appended.
 */
#include "orvimage/animmanifest.h"

#include <bit>
#include <sstream>

#include "graphics/sgformat.h"
#include "orvimage/pngio.h"
#include "orvimage/sgencoder.h"
#include "qelib/codepage.h"

namespace orvimage {
namespace {

constexpr int32_t kDefaultObjectCoding = kCodingPixelRuns;
constexpr int kDefaultJpegQuality = 90;
constexpr uint32_t kDefaultJpegKey = 0x5A3C96E1u;
// AnimationFile stores object numbers in 16 bits, which sets this limit.
constexpr uint32_t kMaxObjectNumber = 65535;

// Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, while "010" gives 8. The
// range is checked on 64 bits, so callers can narrow the result without losing bits.
int64_t Number(const std::string& word, int64_t low, int64_t high, const std::string& what) {
  size_t used = 0;
  int64_t value = 0;
  try {
    value = std::stoll(word, &used, 0);
  } catch (const std::exception&) {
    // Words that are not numbers or overflow 64 bits end with used at 0, which no non-empty word's
    // size equals, so they reach the same error as "12x", where used stops at 2.
    used = 0;
  }
  if (used != word.size() || word.empty() || value < low || value > high) {
    throw TEncodeError("bad " + what + " \"" + word + "\"");
  }
  return value;
}

// Returns a complete image file with a single chunk. The picture is decoded before the coding word
// is looked at, so a broken PNG is reported ahead of a bad coding.
std::vector<uint8_t> EmbeddedImage(const std::vector<uint8_t>& png, const std::string& coding) {
  const TPixelPlane image = DecodePng(png);
  if (coding == "jpeg") return ImageFile({JpegChunk(image, kDefaultJpegQuality, kDefaultJpegKey, {})});
  const int32_t c = coding.empty() ? kDefaultObjectCoding : int32_t(Number(coding, 0, 4, "pixel coding"));
  return ImageFile({RgbChunk(image, c, {})});
}

}  // namespace

TSgxFile ParseManifest(const std::string& text, const std::filesystem::path& folder,
                       const TFileReader& read) {
  TSgxFile animation;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    try {
      // The cut comes before the split into words, so a "#" inside a word ends the line too:
      // "object 1 name a#b" names "a".
      if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
      std::istringstream in(line);
      std::vector<std::string> words;
      for (std::string word; in >> word;) words.push_back(word);
      if (words.empty()) continue;
      const std::string& verb = words[0];
      // Only png takes a fifth word; "object 1 sg a.sg 3" falls through to the "cannot read"
      // error.
      if (verb == "object" && (words.size() == 4 || (words.size() == 5 && words[2] == "png"))) {
        const size_t number = size_t(Number(words[1], 1, kMaxObjectNumber, "object number"));
        TSgxObject object;
        object.present = true;
        if (words[2] == "name") {
          object.named = true;
          object.name = qelib::Utf8ToCp932(words[3]);
        } else if (words[2] == "png") {
          object.embedded = EmbeddedImage(read(folder / words[3]), words.size() == 5 ? words[4] : "");
        } else if (words[2] == "sg") {
          object.embedded = read(folder / words[3]);
        } else {
          throw TEncodeError("object kind must be name, png or sg, not \"" + words[2] + "\"");
        }
        // Numbers start at 1 and may come in any order: "object 5" as the first statement makes
        // five slots and fills the last. A repeated number replaces the earlier object.
        if (animation.objects.size() < number) animation.objects.resize(number);
        animation.objects[number - 1] = std::move(object);
      } else if (verb == "sequence" && (words.size() == 2 || words.size() == 3)) {
        TSgxSequence& sequence = animation.sequences.emplace_back();
        // An empty name is how AnimationFile recognises an unnamed sequence.
        sequence.name = words[1] == "-" ? "" : qelib::Utf8ToCp932(words[1]);
        if (words.size() == 3) sequence.identifier = uint32_t(Number(words[2], 0, UINT32_MAX, "sequence id"));
      } else if (verb == "step" && words.size() == 1) {
        if (animation.sequences.empty()) throw TEncodeError("step before any sequence");
        animation.sequences.back().steps.emplace_back();
      } else if (verb == "entry" && words.size() == 6) {
        if (animation.sequences.empty() || animation.sequences.back().steps.empty()) {
          throw TEncodeError("entry before any step");
        }
        TSgxEntry entry;
        // The number is not compared with the object table, so an entry may come before the
        // statement that defines its object.
        entry.object = uint16_t(Number(words[1], 0, kMaxObjectNumber, "object number"));
        entry.step = uint16_t(Number(words[2], 0, 65535, "step index"));
        entry.x = int16_t(Number(words[3], INT16_MIN, INT16_MAX, "x offset"));
        entry.y = int16_t(Number(words[4], INT16_MIN, INT16_MAX, "y offset"));
        try {
          entry.opacity = std::stof(words[5]);
        } catch (const std::exception&) {
          throw TEncodeError("bad opacity \"" + words[5] + "\"");
        }
        animation.sequences.back().steps.back().push_back(entry);
      } else {
        throw TEncodeError("cannot read \"" + line + "\"");
      }
    } catch (const TEncodeError& error) {
      // Blank and comment lines are counted as well, so the number matches what a text editor
      // shows.
      throw TEncodeError("line " + std::to_string(lineNumber) + ": " + error.what());
    }
  }
  return animation;
}

std::vector<uint8_t> AnimationFile(const TSgxFile& animation) {
  std::vector<uint8_t> out;
  PutU32(out, graphics::kAnimationFileMagic);
  PutU32(out, 0);
  for (size_t i = 0; i < animation.objects.size(); ++i) {
    const TSgxObject& object = animation.objects[i];
    if (!object.present) continue;
    const size_t start = out.size();
    PutU32(out, graphics::kObjectChunkTag);
    PutU32(out, 0);
    // The slot index plus one gives back the manifest's number, so skipped slots leave gaps in the
    // numbering instead of shifting later objects.
    PutU16(out, uint32_t(i + 1));
    PutU16(out, object.named ? 1 : 0);
    PutU32(out, uint32_t(graphics::kObjectHeaderSize));
    if (object.named) {
      out.insert(out.end(), object.name.begin(), object.name.end());
      out.push_back(0);
    } else {
      out.insert(out.end(), object.embedded.begin(), object.embedded.end());
    }
    // The size counts the whole chunk, its 16 header bytes included: an object named "abc" gives
    // 16 + 3 + 1 = 20.
    SetU32(out, start + 4, uint32_t(out.size() - start));
  }
  for (const TSgxSequence& sequence : animation.sequences) {
    const size_t start = out.size();
    PutU32(out, graphics::kSequenceChunkTag);
    PutU32(out, 0);
    PutU32(out, sequence.identifier);
    PutU32(out, 0);
    PutU32(out, uint32_t(sequence.steps.size()));
    PutU32(out, 0);
    if (!sequence.name.empty()) {
      // Offsets count from the chunk's start. The six header words take 24 bytes, so a name sits
      // at 24, and 0 means there is none. With the name "walk" the steps then begin at 24 + 5 =
      // 29.
      SetU32(out, start + 12, uint32_t(out.size() - start));
      out.insert(out.end(), sequence.name.begin(), sequence.name.end());
      out.push_back(0);
    }
    SetU32(out, start + 20, uint32_t(out.size() - start));
    for (const std::vector<TSgxEntry>& step : sequence.steps) {
      PutU32(out, uint32_t(step.size()));
      for (const TSgxEntry& e : step) {
        PutU16(out, e.object);
        PutU16(out, e.step);
        // The cast keeps the two's complement bits, so -1 is stored as 0xFFFF.
        PutU16(out, uint16_t(e.x));
        PutU16(out, uint16_t(e.y));
        // The float's bit pattern is stored unchanged: 1.0 becomes 0x3F800000. An entry takes 12
        // bytes in all.
        PutU32(out, std::bit_cast<uint32_t>(e.opacity));
      }
    }
    SetU32(out, start + 4, uint32_t(out.size() - start));
  }
  SetU32(out, 4, uint32_t(out.size()));
  return out;
}

}  // namespace orvimage
