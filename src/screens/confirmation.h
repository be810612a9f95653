#pragma once
// The yes/no box a screen or the message window asks a question with. It
// is drawn over a still copy of the screen as it was when the question came
// up, with its lines centred in two passes (a black copy one pixel right and
// down, then white), and closes on "yes", "no" or a right click.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screens/screen.h"
#include "screens/screenbutton.h"

namespace screens {

class TConfirmation : public TScreen {
public:
  using TYes = std::function<void(TScreenContext&)>;

  static constexpr int32_t kFontSlot = 6;
  static constexpr uint32_t kYes = 1;
  static constexpr uint32_t kNo = 2;

  TConfirmation();
  // The question: "KEY:line\nline" in UTF-8; the part up to the first ":"
  // names it and is not shown. A notice tells instead of asking: it shows
  // only the "yes" button, which closes it.
  void Ask(std::string_view text, TYes yes, bool notice = false);
  void Open() override;
  void Run(TScreenContext& context) override;
  // The box was answered in its last run.
  bool Answered() const { return answered; }
  // The lines shown, in Shift-JIS.
  const std::vector<std::string>& Lines() const { return lines; }

private:
  void DrawLines(TScreenContext& context) const;

  TYes yesAction;
  std::vector<std::string> lines;
  TButtonList buttons;
  bool setUp = false;
  bool answered = false;
  bool notice = false;
};

}  // namespace screens
