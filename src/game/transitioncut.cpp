/*
 * Ends the choose-transition wait at once; the state is captured by reference and must outlive the
 * table.
 */
#include "game/transitioncut.h"

void RegisterTransitionCut(script::TCommandTable& table, script::TInterpreterState& state) {
  table.RegisterWait(script::kWaitChooseTransition, [&state](script::TStepContext&) {
    state.waitState = script::kWaitRun;
    state.continueFlag = true;
  });
}
