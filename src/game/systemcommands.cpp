#include "game/systemcommands.h"

#include "script/reservedvariables.h"

void TSystemCommands::Register(script::TCommandTable& table) {
  using namespace script;
  using TIn = const TInstruction&;
  using TCtx = TStepContext&;
  table.Register(op::kQuit, [this](TIn, TCtx) {
    if (c.quit) c.quit();
  });
  table.Register(op::kTitleReset, [this](TIn, TCtx context) {
    c.interpreter.ResetToTitle(context.settings);
    // The run ends with this step: what follows belongs to no run, and must
    // neither mark pages read nor reach the global file.
    if (!c.endRun) return;
    c.endRun();
    c.interpreter.EndStep();
  });
  table.Register(op::kGalleryTest, [this](TIn, TCtx) {
    if (float* result = c.variables.Resolve(kResult))
      *result = GalleryComplete(c.gallery, c.variables) ? 1.0f : 0.0f;
  });
  table.Register(op::kGalleryUnlock, [this](TIn, TCtx) { SetWholeGallery(c.gallery, c.variables, true); });
  table.Register(op::kGalleryLock, [this](TIn, TCtx) { SetWholeGallery(c.gallery, c.variables, false); });
}
