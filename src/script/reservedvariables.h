/*
 * Gives compile-time references to fixed slots in the banks GLO and TMP, so that both sides agree
 * on where values are exchanged.
 */
#pragma once
// Variables that commands and screens share with scripts.
#include "script/variables.h"

namespace script {

constexpr uint32_t kChoiceFrameArgument = VariableRef("GLO", 240);
constexpr uint32_t kChoiceTakenMask = VariableRef("GLO", 241);
constexpr uint32_t kTransitionSecondsUnchanged = VariableRef("GLO", 242);
constexpr uint32_t kTransitionSecondsChanged = VariableRef("GLO", 243);
constexpr uint32_t kWaitForTransitions = VariableRef("GLO", 244);
constexpr uint32_t kSceneReplay = VariableRef("GLO", 254);

// The selectors are not consecutive: 242 holds an argument between selectors 1 and 2, so a slot
// cannot be computed as 240 plus the selector's number.
constexpr uint32_t kWindowSelector0 = VariableRef("TMP", 240);
constexpr uint32_t kWindowSelector1 = VariableRef("TMP", 241);
constexpr uint32_t kWindowArgument0 = VariableRef("TMP", 242);
constexpr uint32_t kWindowSelector2 = VariableRef("TMP", 243);
constexpr uint32_t kWindowSelector3 = VariableRef("TMP", 244);
constexpr uint32_t kWindowArgument1 = VariableRef("TMP", 245);
constexpr uint32_t kKeepWindows = VariableRef("TMP", 246);
constexpr uint32_t kResult = VariableRef("TMP", 255);

}  // namespace script
