/*
 * Turns source units into rows and then into Shift-JIS bytes for display. SetText or AppendText
 * fills the source, Expand resolves escapes and variables, LayoutGrid breaks the result into rows,
 * and Reveal copies the front of those rows to the display lines. Create sizes the buffers, so it
 * must come before any text is set, and a changed source shows only after another Layout. kUnitEnd
 * closes the text and each row, and the scans rely on it. A saved record holds just the size and
 * the source; loading lays the text out again.
 */
#include "text/formattedtext.h"

#include <algorithm>
#include <cstring>

#include "qelib/codepage.h"
#include "qelib/littleendian.h"
#include "text/linebreaktables.h"
#include "text/textvariables.h"

namespace {

constexpr int32_t kRecordHeaderSize = 8;
constexpr uint8_t kHalfWidthSpace = 0x20;

}  // namespace

void TFormattedText::Create(int32_t newWidth, int32_t newLines) {
  Release();
  // Release has already run, so a refused size leaves an empty object and not the old text.
  if (newWidth < 1 || newWidth > kMaxWidth || newLines < 1 || newLines > kMaxLines) return;
  width = newWidth;
  lines = newLines;
  columnsToReveal = width + 1;
  allocatedLines = lines;
  // Each row can take one character beyond its width, and one unit closes the text: 20 columns and
  // 3 lines give 3 * 21 + 1 = 64 units.
  capacity = lines * (width + 1) + 1;
  // The width, one hanging character and the row's terminator.
  gridStride = width + 2;
  // Room for width + 1 two-byte characters and a zero, so 43 bytes for 20 columns.
  displayLineSize = 2 * width + 3;
  lineLengths.assign(size_t(lines), 0);
  source.assign(size_t(capacity), kUnitEnd);
  expanded.assign(size_t(capacity), kUnitEnd);
  grid.assign(size_t(lines * gridStride), kUnitEnd);
  display.assign(size_t(lines * displayLineSize), 0);
  revealedUnits.assign(size_t(lines), 0);
}

void TFormattedText::Release() {
  width = lines = columnsToReveal = allocatedLines = capacity = 0;
  gridStride = displayLineSize = linesUsed = longestLine = revealedCount = 0;
  lineLengths.clear();
  source.clear();
  expanded.clear();
  grid.clear();
  display.clear();
  revealedUnits.clear();
}

void TFormattedText::SetText(std::span<const TTextUnit> units) {
  if (!Created()) return;
  std::fill(source.begin(), source.end(), kUnitEnd);
  const size_t count = std::min(units.size(), size_t(capacity - 1));
  for (size_t i = 0; i < count && units[i] != kUnitEnd; ++i) source[i] = units[i];
}

void TFormattedText::AppendText(std::string_view bytes) {
  if (!Created()) return;
  size_t at = 0;
  while (at < size_t(capacity - 1) && source[at] != kUnitEnd) ++at;
  for (size_t i = 0; i < bytes.size() && bytes[i] != '\0' && at < size_t(capacity - 1); ++at) {
    const uint8_t lead = uint8_t(bytes[i]);
    if (!qelib::IsSjisLeadByte(lead)) {
      source[at] = OneByteUnit(lead);
      ++i;
      continue;
    }
    // A lead byte without its trail ends the text rather than pairing with
    // the terminator.
    if (i + 1 >= bytes.size() || bytes[i + 1] == '\0') break;
    source[at] = TwoByteUnit(lead, uint8_t(bytes[i + 1]));
    i += 2;
  }
  // A loaded source may hold units after its first kUnitEnd; without this write they could run on
  // from the appended text.
  source[at] = kUnitEnd;
}

void TFormattedText::Expand(const TTextVariables* view) {
  const size_t limit = size_t(capacity - 1);
  size_t out = 0;
  auto put = [&](TTextUnit unit) {
    // Units past the limit are dropped, which keeps the last place free for kUnitEnd.
    if (out < limit) expanded[out++] = unit;
  };
  for (size_t k = 0; k < limit && source[k] != kUnitEnd && out < limit; ++k) {
    const TTextUnit unit = source[k];
    if (unit == kUnitYenEscape) {
      put(kUnitFullWidthYen);
    } else if (unit == kUnitSpaceEscape) {
      put(kUnitFullWidthSpace);
    } else if (unit >= kUnitVariableFirst && unit <= kUnitVariableLast && (unit & 0xFF) == kEscapeMark) {
      if (!view) continue;
      // The digit sits in the high byte, so '3' asks for variable 3. The value is copied without
      // looking for escapes, so one variable cannot pull in another.
      const qelib::TString value = view->StringVariable((unit >> 8) - '0');
      for (size_t i = 0; i < value.size() && value[i] != '\0';) {
        const uint8_t lead = uint8_t(value[i]);
        if (qelib::IsSjisLeadByte(lead) && i + 1 < value.size() && value[i + 1] != '\0') {
          put(TwoByteUnit(lead, uint8_t(value[i + 1])));
          i += 2;
        } else {
          put(OneByteUnit(lead));
          ++i;
        }
      }
    } else {
      put(unit);
    }
  }
  std::fill(expanded.begin() + ptrdiff_t(out), expanded.end(), kUnitEnd);
}

// Characters at the end of a full row that may not end it: the run of them
// going back from the last one placed, leaving at least one on the row.
int32_t TFormattedText::MoveBackForLineEnd(int32_t k) const {
  int32_t n = 0;
  while (n < width - 1 && k - n >= 0 && IsNotAtLineEnd(expanded[size_t(k - n)])) ++n;
  return n;
}

int32_t TFormattedText::NotAtLineStartRun(int32_t from) const {
  int32_t j = 0;
  while (from + j < capacity && IsNotAtLineStart(expanded[size_t(from + j)])) ++j;
  return j;
}

// Two or more characters that may not start a row follow a full row: the
// last character that may start a row goes down together with the
// characters after it. At least one character stays, so a row made only of
// such characters cannot move more than it holds.
int32_t TFormattedText::MoveBackForLineStart(int32_t k) const {
  int32_t run = 0;
  while (run < width && k - run >= 0 && IsNotAtLineStart(expanded[size_t(k - run)])) ++run;
  // If the row ends in an ordinary character, the run is 0 and that character alone goes down. If
  // one character that may not start a row follows it there, the run is 1 and both go down.
  return std::min(run + 1, width - 1);
}

void TFormattedText::LayoutGrid() {
  int32_t r = 0, c = 0, k = 0;
  while (r < lines) {
    const TTextUnit u = k < capacity ? expanded[size_t(k)] : kUnitEnd;
    int32_t next = k + 1;
    if (u == kUnitLineBreak) {
      Cell(r, c) = kUnitEnd;
      // A break at column 0 is swallowed, so repeated breaks leave no blank rows and a break right
      // after a full row adds none.
      if (c >= 1) {
        ++r;
        c = 0;
      }
      k = next;
      continue;
    }
    Cell(r, c) = u;
    if (u == kUnitEnd) {
      ++r;
      break;
    }
    if (++c == width) {
      // Characters that may not end the row are handled first; the start of the next row matters
      // only when there are none.
      int32_t n = MoveBackForLineEnd(k);
      if (n == 0) {
        const int32_t j = NotAtLineStartRun(k + 1);
        if (j == 1) {
          // A single character that may not start a row hangs in the extra column, making this row
          // width + 1 long.
          Cell(r, c++) = expanded[size_t(k + 1)];
          next = k + 2;
        } else if (j >= 2) {
          n = MoveBackForLineStart(k);
        }
      }
      // The last row has no row below it, so it keeps its characters. Elsewhere the moved ones are
      // read again: with width 10, k = 9 and n = 2, the row keeps units 0 to 7 and the next one
      // starts at unit 8.
      if (n > 0 && r < lines - 1) {
        c -= n;
        next -= n;
      }
      // Moved units remain in the cells behind this terminator, so a reader of the grid must stop
      // at the first kUnitEnd.
      Cell(r, c) = kUnitEnd;
      ++r;
      c = 0;
    }
    k = next;
  }
  MeasureLines(r);
}

void TFormattedText::MeasureLines(int32_t rowsLaidOut) {
  linesUsed = rowsLaidOut;
  // An empty text, or a break at the very end, opens a row with nothing on it, which is not
  // counted.
  if (rowsLaidOut > 0 && Cell(rowsLaidOut - 1, 0) == kUnitEnd) --linesUsed;
  // Rows below the new text may still hold an earlier, longer layout.
  for (int32_t row = rowsLaidOut; row < allocatedLines; ++row) {
    std::fill_n(&Cell(row, 0), gridStride, kUnitEnd);
  }
  longestLine = 0;
  for (int32_t row = 0; row < lines; ++row) {
    int32_t length = 0;
    while (length < gridStride && Cell(row, length) != kUnitEnd) ++length;
    lineLengths[size_t(row)] = length;
    longestLine = std::max(longestLine, length);
  }
}

void TFormattedText::Layout(const TTextVariables* view) {
  if (!Created()) return;
  Expand(view);
  LayoutGrid();
  Reveal(0);
}

bool TFormattedText::Reveal(int32_t n) {
  revealedCount = 0;
  std::fill(display.begin(), display.end(), 0);
  std::fill(revealedUnits.begin(), revealedUnits.end(), 0);
  if (!Created()) return true;
  int32_t row = 0, column = 0;
  for (; row < lines && n > 0; ++row) {
    column = 0;
    if (Cell(row, 0) == kUnitEnd) return true;
    char* out = DisplayRow(row);
    int32_t bytes = 0;
    for (; column < columnsToReveal && n > 0; ++column) {
      const TTextUnit unit = Cell(row, column);
      if (unit == kUnitEnd) break;
      if (IsOneByteUnit(unit)) {
        out[bytes++] = char(unit >> 8);
        // Half-width spaces are copied without using up n: "A B" is complete with n = 2, which
        // gives a revealed count of 2 but 3 revealed units.
        if ((unit >> 8) == kHalfWidthSpace) continue;
      } else {
        out[bytes++] = char(unit & 0xFF);
        out[bytes++] = char(unit >> 8);
      }
      --n;
      ++revealedCount;
    }
    out[bytes] = 0;
    revealedUnits[size_t(row)] = column;
    if (n == 0) break;
  }
  // Every row was copied with characters to spare: the loop stopped on the
  // last row, after its last character.
  if (row >= lines) {
    row = lines - 1;
    column = revealedUnits[size_t(row)];
  }
  if (row == lines - 1) return Cell(row, column) == kUnitEnd;
  // The column is 0 here only if n was 0 or less on entry, so this tells whether the text is
  // empty.
  return column == 0 && Cell(row, 0) == kUnitEnd;
}

std::string_view TFormattedText::DisplayLine(int32_t i) const {
  if (i < 0 || i >= lines) return {};
  const char* row = &display[size_t(i * displayLineSize)];
  // The view points into the display buffer: the next Reveal changes its bytes, and Create or
  // Release invalidates it.
  return std::string_view(row, std::strlen(row));
}

int32_t TFormattedText::RevealedUnits(int32_t i) const {
  return i >= 0 && i < lines ? revealedUnits[size_t(i)] : 0;
}

int32_t TFormattedText::LineLength(int32_t i) const {
  return i >= 0 && i < linesUsed ? lineLengths[size_t(i)] : 0;
}

int32_t TFormattedText::LineStart(int32_t i) const {
  int32_t start = 0;
  // Line breaks take no position and a hanging character counts towards its row, so rows of 10 and
  // 11 units put row 2 at 21.
  for (int32_t row = 0; row < i; ++row) start += LineLength(row);
  return start;
}

std::span<const TTextUnit> TFormattedText::Expanded() const {
  const auto end = std::find(expanded.begin(), expanded.end(), kUnitEnd);
  return {expanded.data(), size_t(end - expanded.begin())};
}

TTextUnit TFormattedText::GridUnit(int32_t row, int32_t column) const {
  if (row < 0 || row >= lines || column < 0 || column >= gridStride) return kUnitEnd;
  return grid[size_t(row * gridStride + column)];
}

// Not virtual, so the offsets a derived class builds on SaveTo and LoadFrom stay those of this
// part alone.
int32_t TFormattedText::RecordSize() const { return capacity * 2 + kRecordHeaderSize; }

int32_t TFormattedText::SavedSize() { return RecordSize(); }

int32_t TFormattedText::SaveTo(uint8_t* buffer) {
  qelib::WriteI32(buffer, width);
  qelib::WriteI32(buffer + 4, lines);
  uint8_t* p = buffer + kRecordHeaderSize;
  // The whole buffer is written, used or not, so the size follows from the dimensions: 64 units
  // make 136 bytes.
  for (int32_t i = 0; i < capacity; ++i, p += 2) {
    p[0] = uint8_t(source[size_t(i)]);
    p[1] = uint8_t(source[size_t(i)] >> 8);
  }
  return RecordSize();
}

int32_t TFormattedText::LoadFrom(const TLoadContext&, const uint8_t* buffer, int32_t length) {
  Release();
  if (!buffer || length < kRecordHeaderSize) return -1;
  const int32_t savedWidth = qelib::ReadI32(buffer);
  const int32_t savedLines = qelib::ReadI32(buffer + 4);
  // A text without buffers saves as a bare header, which loads as an empty text and is no error.
  if (savedWidth == 0 || savedLines == 0) return kRecordHeaderSize;
  // The size is checked before anything is allocated, so a damaged record
  // cannot make the text allocate more than the record could fill.
  if (savedWidth < 1 || savedWidth > kMaxWidth || savedLines < 1 || savedLines > kMaxLines) return -1;
  if ((length - kRecordHeaderSize) / 2 < savedLines * (savedWidth + 1) + 1) return -1;
  Create(savedWidth, savedLines);
  const uint8_t* p = buffer + kRecordHeaderSize;
  for (int32_t i = 0; i < capacity; ++i, p += 2) source[size_t(i)] = TTextUnit(p[0] | p[1] << 8);
  source[size_t(capacity - 1)] = kUnitEnd;
  // String variables appear only if SetVariables was called before loading; otherwise they expand
  // to nothing.
  Layout(variables);
  return RecordSize();
}
