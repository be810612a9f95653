#pragma once
// Picture changes without drawn transitions: every change is a cut. The
// choose-transition wait ends in the step that entered it, so the frame
// composed at the end of that step already shows the new picture.
#include "script/commandtable.h"
#include "script/interpreterstate.h"

void RegisterTransitionCut(script::TCommandTable& table, script::TInterpreterState& state);
