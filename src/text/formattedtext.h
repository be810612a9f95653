#pragma once
// A text laid out into a grid of rows with the Japanese line-breaking rules,
// and revealed character by character for the typewriter effect. The source
// keeps the text as given; Layout expands escapes and string variables into
// the expanded buffer and fills the grid; Reveal copies the first n
// characters of the grid into zero-terminated Shift-JIS display lines.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "qelib/tstring.h"
#include "save/savableobject.h"
#include "text/textunit.h"

class TTextVariables;

class TFormattedText : public TSavableObject {
public:
  // Reveals every character.
  static constexpr int32_t kRevealAll = 0x7FFFFFFF;
  // Limits that keep the buffers of a loaded record sane.
  static constexpr int32_t kMaxWidth = 1024;
  static constexpr int32_t kMaxLines = 1024;

  TFormattedText() = default;
  virtual ~TFormattedText() = default;

  // Allocates zeroed buffers for width columns and lines rows; a size out of
  // 1..kMaxWidth or 1..kMaxLines leaves the text empty.
  void Create(int32_t width, int32_t lines);
  void Release();
  bool Created() const { return capacity > 0; }

  // Both keep at most capacity - 1 units. SetText replaces the source;
  // AppendText converts Shift-JIS bytes (up to the first zero) and appends.
  void SetText(std::span<const TTextUnit> units);
  void AppendText(std::string_view bytes);

  // Expands the source and lays it out, then reveals nothing. Without
  // variables the string variables expand to nothing.
  void Layout(const TTextVariables* variables);
  // Shows the first n characters; true when the whole text is shown.
  bool Reveal(int32_t n);

  // Row i of the revealed text; empty outside the rows.
  std::string_view DisplayLine(int32_t i) const;
  // Units of row i that the last Reveal showed.
  int32_t RevealedUnits(int32_t i) const;
  int32_t LinesUsed() const { return linesUsed; }
  int32_t LineLength(int32_t i) const;
  // The position of row i's first character in the laid-out text: the same
  // character has the same position however narrow the rows are.
  int32_t LineStart(int32_t i) const;
  int32_t LongestLine() const { return longestLine; }
  int32_t RevealedCount() const { return revealedCount; }
  int32_t Width() const { return width; }
  int32_t Lines() const { return lines; }
  int32_t Capacity() const { return capacity; }
  // The unit at (row, column) of the grid; 0 outside it.
  TTextUnit GridUnit(int32_t row, int32_t column) const;
  std::span<const TTextUnit> Source() const { return source; }
  // The text as Layout expanded it (escapes and string variables resolved,
  // line breaks still escapes), up to its end.
  std::span<const TTextUnit> Expanded() const;

  // The variables a loaded record lays itself out with.
  void SetVariables(const TTextVariables* view) { variables = view; }
  const TTextVariables* Variables() const { return variables; }

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

private:
  // This object's own record size; SavedSize of a derived class adds to it.
  int32_t RecordSize() const;
  void Expand(const TTextVariables* view);
  void LayoutGrid();
  int32_t MoveBackForLineEnd(int32_t k) const;
  int32_t NotAtLineStartRun(int32_t from) const;
  int32_t MoveBackForLineStart(int32_t k) const;
  void MeasureLines(int32_t rowsLaidOut);
  TTextUnit& Cell(int32_t row, int32_t column) { return grid[size_t(row * gridStride + column)]; }
  char* DisplayRow(int32_t row) { return &display[size_t(row * displayLineSize)]; }

  int32_t width = 0;
  int32_t lines = 0;
  int32_t columnsToReveal = 0;
  int32_t allocatedLines = 0;
  int32_t capacity = 0;
  int32_t gridStride = 0;
  int32_t displayLineSize = 0;
  int32_t linesUsed = 0;
  std::vector<int32_t> lineLengths;
  int32_t longestLine = 0;
  std::vector<TTextUnit> source;
  std::vector<TTextUnit> expanded;
  std::vector<TTextUnit> grid;
  std::vector<char> display;
  int32_t revealedCount = 0;
  std::vector<int32_t> revealedUnits;
  const TTextVariables* variables = nullptr;
};
