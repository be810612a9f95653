#pragma once
// The screens that take the step over from the story: a stack with at most
// one screen and, over it, the confirmation box it asked a question with.
// While anything is open the scripts stand still and the top screen draws
// the whole picture. Opening a screen replaces what was open; a question
// goes on top and, once answered, gives the step back to the screen under
// it (or to the story when a "yes" asked for that).
#include <string>
#include <string_view>
#include <vector>

#include "screens/confirmation.h"
#include "screens/screen.h"

namespace screens {

class TSystemScreens {
public:
  bool IsOpen() const { return !stack.empty(); }
  // The screen on top, or null.
  TScreen* Top() const { return stack.empty() ? nullptr : stack.back(); }
  bool Showing(const TScreen& screen) const { return Top() == &screen; }
  bool Asking() const { return Showing(confirmation); }

  // Opens the screen in place of whatever was open; it sets itself up on
  // its first run.
  void Open(TScreen& screen);
  // Everything closes with the close sound; the story runs again.
  void Close(TSoundSystem* sound);
  // Asks a question: with NoConfirmDialog the yes action runs at once;
  // otherwise the box opens over the top screen (a second question while
  // one is open is ignored). With capture the picture built so far in this
  // step becomes the box's background.
  void Confirm(TScreenContext& context, std::string_view text, TConfirmation::TYes yes, bool capture);
  // Tells the player something (a load that failed) in the box with one
  // button, once this step's screen has run; the story runs again when it
  // closes.
  void Notify(std::string_view text) { pendingNotice = text; }
  // From the story's step (no screen runs): the notice opens over the
  // picture built so far.
  bool NoticePending() const { return !pendingNotice.empty(); }
  void ShowNotice(TScreenContext& context, bool capture);
  // From a yes action: when the box closes, the story runs again instead
  // of the screen under the box (a load from the load screen).
  void ReturnToStory() { returnToStory = true; }
  // One step of the top screen.
  void Run(TScreenContext& context);

  const TConfirmation& Confirmation() const { return confirmation; }

private:
  void RunConfirmation(TScreenContext& context);
  void OpenBox(TScreenContext& context);

  std::vector<TScreen*> stack;
  TConfirmation confirmation;
  bool returnToStory = false;
  std::string pendingNotice;
};

// The current draw list becomes a still picture in the slot, and a new list
// starts with it (over the black fill).
void CaptureScreen(VOveruv* renderer, int32_t slot);
// The same into the confirmation's background slot.
void CaptureBackground(VOveruv* renderer);

}  // namespace screens
