/*
 * Takes a page screen from its opening to its answer, with the chosen screen held in one pointer
 * that the waits share. Start copies the operands and picks the screen, the first wait opens it,
 * Run steps it until it reports that it is done, and Finish stores the answer and goes back to the
 * script. showing is set only after the screen has opened; while it is negative, Run and Finish do
 * not touch the screen pointer.
 */
#include "game/pagescreencommands.h"

#include <algorithm>

#include "script/reservedvariables.h"

namespace {

using script::TStepContext;

constexpr uint32_t kPageScreenForceSwitches = script::kForceIgnoreActions | script::kForceShowWindow |
                                              script::kForceStopSkip | script::kForceCloseBacklog;

}  // namespace

TPageScreenCommands::TPageScreenCommands(TContext context) : c(std::move(context)) {
  // Read from the member, because the constructor's parameter has already been moved from.
  services.variables = c.variables.Area();
  services.openSaveLoad = c.openSaveLoad;
  services.openConfiguration = c.openConfiguration;
  services.missingPicture = c.missingPicture;
  services.hintTranslation = c.hintTranslation;
}

void TPageScreenCommands::Register(script::TCommandTable& table) {
  using namespace script;
  table.Register(op::kPageScreen, [this](const TInstruction& in, TStepContext&) { Start(in); });
  table.RegisterWait(kWaitPageScreenFirst, [this](TStepContext& context) {
    screens::TScreenContext screenContext = c.screenContext(context);
    // The first word is the kind and is left out: the words 1, 7, 8 open the hint board with 7 and
    // 8.
    screen->Open(std::span<const uint32_t>(words).subspan(1), screenContext);
    showing = kind;
    c.interpreter.State().waitState = kWaitPageScreenFirst + 1;
    c.interpreter.State().continueFlag = true;
  });
  table.RegisterWait(kWaitPageScreenFirst + 1, [this](TStepContext& context) { Run(context); });
  table.RegisterWait(kWaitPageScreenLast, [this](TStepContext&) { Finish(); });
}

// The count word says how many words follow; only those the instruction
// holds are taken.
void TPageScreenCommands::Start(const script::TInstruction& in) {
  // A count of 5 in an instruction with 4 operands takes 3 words. A negative count takes none,
  // which makes the kind -1 and ends in the error below.
  const int32_t count = std::clamp(in.Int(0), 0, std::max(in.operandCount - 1, 0));
  words.clear();
  for (int32_t i = 0; i < count; ++i) words.push_back(in.Word(1 + i));
  kind = words.empty() ? -1 : static_cast<int32_t>(words[0]);
  switch (kind) {
    case kMap:
      screen = &map;
      break;
    case kHintBoard:
      screen = &hintBoard;
      break;
    case kMainMenu:
      screen = &mainMenu;
      break;
    default:
      c.diagnostics.Error("page_screen: no screen of kind %d (0 map, 1 hint board, 2 main menu)", kind);
      // No wait is set here, so neither Run nor Finish follows and the result variable keeps its
      // value.
      return;
  }
  script::TInterpreterState& state = c.interpreter.State();
  state.forceSwitches |= kPageScreenForceSwitches;
  state.waitState = script::kWaitPageScreenFirst;
  state.continueFlag = true;
}

// A game loaded in the middle of a page screen from another run has no
// screen to go on with: the wait ends.
void TPageScreenCommands::Run(TStepContext& context) {
  script::TInterpreterState& state = c.interpreter.State();
  state.forceSwitches |= kPageScreenForceSwitches;
  screens::TScreenContext screenContext = c.screenContext(context);
  if (showing < 0 || !screen->Run(screenContext)) {
    state.waitState = script::kWaitPageScreenLast;
    state.continueFlag = true;
  }
}

void TPageScreenCommands::Finish() {
  // A screen closed by a loaded game has no answer, so the variable stays as it was.
  if (float* result = c.variables.Resolve(script::kResult); result && showing >= 0)
    *result = screen->Result();
  // Cleared only after the result has been read, since the test above depends on it.
  showing = -1;
  script::TInterpreterState& state = c.interpreter.State();
  state.waitState = state.resumeState;
  state.continueFlag = true;
}
