#pragma once
// The small main menu over the picture it opened on: two answers for the
// script (0 and 1) and the save, load and configuration screens. The script
// names a variable whose bits disable buttons; a right click does nothing.
#include <cstdint>

#include "screens/pagescreen.h"

namespace screens {

class TMainMenu : public TPageScreen {
public:
  static constexpr uint32_t kFirstAnswer = 1;
  static constexpr uint32_t kSecondAnswer = 2;
  static constexpr uint32_t kSaveButton = 4;
  static constexpr uint32_t kLoadButton = 8;
  static constexpr uint32_t kConfigButton = 16;

  explicit TMainMenu(TPageServices& services);

protected:
  void SetUp(TScreenContext& context) override;
  void Step(TScreenContext& context) override;

private:
  TButtonList buttons;
  int32_t disabledVariable = 0;
};

}  // namespace screens
