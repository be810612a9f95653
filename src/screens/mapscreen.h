#pragma once
// The map: the reader picks one of five characters at one of nine places.
// Each character's place is a script variable; a place shows the characters
// standing there (two at most, side by side) and is hidden while nobody is
// there. With two at a place, the half under the pointer picks which one is
// meant: that one lights up and the other dims. The answer is the picked
// character (0 … 4), or 5 when the reader went back or the place had no
// clear pick.
#include <array>
#include <cstdint>

#include "screens/pagescreen.h"

namespace screens {

class TMapScreen : public TPageScreen {
public:
  static constexpr int32_t kPlaceCount = 9;
  static constexpr int32_t kCharacterCount = 5;
  static constexpr int32_t kNoCharacter = 5;
  static constexpr int32_t kMaxAtPlace = 2;
  static constexpr uint32_t kBackButton = 1;

  explicit TMapScreen(TPageServices& services);

protected:
  void SetUp(TScreenContext& context) override;
  void Step(TScreenContext& context) override;

private:
  struct TPresent {
    std::array<int32_t, kMaxAtPlace> who{};
    int32_t count = 0;
  };
  TPresent CharactersAt(int32_t place);
  // The characters of a place in the look whose first character slot is
  // lookBase; remembers which one the place stands for.
  void DrawCharacters(TScreenContext& context, int32_t place, int32_t lookBase);
  // The keys reach the right-hand one of two characters at a place as an
  // item of its own, right of the place's button (which stands for the
  // left-hand one).
  TFocusRect RightHalf(int32_t place) const;
  bool RightHalfFocused(const TScreenContext& context, int32_t place) const;
  void OfferRightHalves(TScreenContext& context);

  TButtonList places;
  TButtonList back;
  std::array<int32_t, kCharacterCount> placeVariables{};
  std::array<int32_t, kPlaceCount> placeCharacter{};
  int32_t selected = -1;
};

}  // namespace screens
