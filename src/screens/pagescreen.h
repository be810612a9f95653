#pragma once
// The page screens a script opens to put a choice to the reader (a map, a
// hint board, a main menu) and whose answer goes back to the script. They
// share one frame: the picture that was on the screen fades out over the
// new one in 15 steps, and a screen that ends with an answer keeps its last
// picture as the one the story's next transition starts from.
//
// A page screen reads and writes script variables named by the script's
// words. Every such index is clamped to the variable area, so no word can
// make a screen read or write outside it.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "screens/screen.h"
#include "screens/screenbutton.h"
#include "text/textoverlay.h"

namespace screens {

// What only the game has, lent to the page screens.
struct TPageServices {
  // The global variable area.
  std::span<float> variables;
  // The save (true) or load screen, and the configuration screen, over the
  // page screen; it goes on where it was once they close.
  std::function<void(bool save)> openSaveLoad;
  std::function<void()> openConfiguration;
  // Keeps the screen's last picture as the old picture of the next
  // transition; empty where transitions keep none.
  std::function<void(VOveruv*)> keepPicture;
  // Told the name of a picture that could not be loaded (its slot stays
  // empty and draws nothing); may be empty.
  std::function<void(std::string_view name)> missingPicture;
  // A hint's text (page, row, place) in the language played; empty, or none
  // for a hint: the original shows.
  std::function<std::optional<TTextOverlay>(int32_t page, int32_t row, int32_t index)> hintTranslation = {};
};

class TPageScreen {
public:
  // The fade runs this many steps, from the old picture's full opacity down.
  static constexpr int32_t kFadeSteps = 15;

  explicit TPageScreen(TPageServices& services) : services(services) {}
  virtual ~TPageScreen() = default;

  // Prepares the screen from the script's words (those after the kind; a
  // missing word or -1 takes the default) and keeps the picture it fades
  // from.
  void Open(std::span<const uint32_t> words, TScreenContext& context);
  // One step; false once the screen has finished.
  bool Run(TScreenContext& context);
  // The answer for the script.
  float Result() const { return result; }
  // The screen finishes in its next step with this answer, as if the reader
  // had given it (a driver without a pointer, such as the route explorer).
  void Answer(float answer) { requested = answer; }

protected:
  virtual void SetUp(TScreenContext& context) = 0;
  // Draws the screen and answers the input; finishes through Finish or
  // Cancel. The fade is added by FadeStep where the screen's drawing order
  // puts it.
  virtual void Step(TScreenContext& context) = 0;

  // The variable index in word i, or the default, clamped to the area.
  int32_t VariableIndex(int32_t word, int32_t fallback) const;
  // Any index clamped to the area.
  int32_t ClampedIndex(int64_t index) const;
  float& Variable(int32_t index) { return services.variables[static_cast<size_t>(index)]; }
  // The value as a whole number (bit sets, pages, places).
  int32_t IntVariable(int32_t index) { return static_cast<int32_t>(Variable(index)); }
  // The old picture over everything, fading out.
  void FadeStep(TScreenContext& context);
  // The picture the screen opened over.
  static void DrawOldPicture(TScreenContext& context);
  void LoadPicture(TScreenContext& context, int32_t slot, std::string_view name);
  // Ends with the press sound, keeping the screen's last picture.
  void Finish(TScreenContext& context, float answer);
  // Ends silently and keeps nothing.
  void Cancel(float answer);

  TPageServices& services;

private:
  std::vector<uint32_t> words;
  int32_t fadeCounter = 0;
  bool firstRun = true;
  bool finished = false;
  float result = 0.0f;
  std::optional<float> requested;
};

}  // namespace screens
