#pragma once
// The hint board: pages of up to 15 hints (5 rows of 3). The script names
// the variables that hold the page shown, the set of pages the reader may
// open, and per row and page how many of its hints the reader has and which
// of them were used. A hint the reader has and has not used can be chosen;
// a hint that exists but is not had yet shows, while pointed at, the text
// that tells how to obtain it. The board also opens the save, load and
// configuration screens. The answer is column + 3 × (page + 4 × row) of the
// chosen hint, or 65535 when the reader went back; the page shown is
// written back either way.
#include <cstdint>

#include "screens/hinttable.h"
#include "screens/pagescreen.h"

namespace screens {

class THintBoard : public TPageScreen {
public:
  static constexpr int32_t kColumns = 3;
  static constexpr int32_t kHintCount = THintTable::kRows * kColumns;
  static constexpr float kNoHint = 65535.0f;
  // Control ids beside the four page tabs (1, 2, 4, 8).
  static constexpr uint32_t kSaveButton = 16;
  static constexpr uint32_t kLoadButton = 32;
  static constexpr uint32_t kConfigButton = 64;
  static constexpr uint32_t kBackButton = 128;

  THintBoard(TPageServices& services, const THintTable& table);
  int32_t Page() const { return page; }
  // The hint text shown this step in the language played, or none.
  const std::optional<TTextOverlay>& HintOverlay() const { return hintOverlay; }

protected:
  void SetUp(TScreenContext& context) override;
  void Step(TScreenContext& context) override;

private:
  bool Exists(int32_t row, int32_t column) const;
  bool Owned(int32_t row, int32_t column);
  bool Used(int32_t row, int32_t column);
  void ShowPage(TScreenContext& context, int32_t shown);
  void DrawHintText(TScreenContext& context, int32_t hint);
  void End(TScreenContext& context, float answer);

  const THintTable& table;
  TButtonList controls;
  TButtonList hints;
  int32_t pageVariable = 0;
  int32_t maskVariable = 0;
  std::array<int32_t, THintTable::kRows> usedBase{};
  std::array<int32_t, THintTable::kRows> ownedBase{};
  int32_t page = 0;
  uint32_t mask = 0;
  std::optional<TTextOverlay> hintOverlay;
};

}  // namespace screens
