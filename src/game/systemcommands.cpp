#include "game/systemcommands.h"

#include "script/reservedvariables.h"

void TSystemCommands::Register(script::TCommandTable& table) {
  using namespace script;
  using TIn = const TInstruction&;
  using TCtx = TStepContext&;
  table.Register(op::kQuit, [this](TIn, TCtx) {
    if (c.quit) c.quit();
  });
  // The story goes on after the reset: its own flow leads back to its
  // title. A scene replayed for a screen ends here instead, and that screen
  // takes over again.
  table.Register(op::kTitleReset, [this](TIn, TCtx context) {
    c.interpreter.ResetToTitle(context.settings);
    script::TInterpreterState& state = c.interpreter.State();
    if (c.system.LeaveSystemCall()) state.waitState = state.savedWaitState;
  });
  table.Register(op::kGalleryTest, [this](TIn, TCtx) {
    if (float* result = c.variables.Resolve(kResult))
      *result = GalleryComplete(c.gallery, c.variables) ? 1.0f : 0.0f;
  });
  table.Register(op::kGalleryUnlock, [this](TIn, TCtx) { SetWholeGallery(c.gallery, c.variables, true); });
  table.Register(op::kGalleryLock, [this](TIn, TCtx) { SetWholeGallery(c.gallery, c.variables, false); });
}
