// Empty handlers. Each one stands where a subsystem that is not part of the
// engine yet takes over: the renderer and graphic component, the sound
// system, the message windows and read-state lists, the save system and the
// system screens. They do nothing and claim nothing; the subsystems that
// arrive later fill them in.
#include "script/interpreter.h"

namespace script {

// Commands of pictures, sound, messages, choices, screens and the rest: the
// instruction is consumed by its length and has no effect yet.
void TInterpreter::OpAwaitingSubsystem(const TInstruction&, TStepContext&) {}

// Sound system: voice, effect, system-sound and music volumes from settings.
void TInterpreter::ApplyVolumes(TStepContext&) {}

// Sound system: the system sounds of the global inputs.
void TInterpreter::PlaySystemSound(TStepContext&, int32_t) {}

// System screens: none exists yet, so the step never routes to one.
bool TInterpreter::SystemScreenOpen() const { return false; }
void TInterpreter::RunSystemScreen(TStepContext&) {}

// Graphics: the pointer overlay.
bool TInterpreter::PointerOverlayActive() const { return false; }
void TInterpreter::RunPointerOverlay(TStepContext&) {}

// The backlog screen. Messages add no history yet, so the step is never
// routed here.
void TInterpreter::RunBacklog(TStepContext&) {}

// Message windows: none is shown yet.
bool TInterpreter::NewestMessageRead() const { return false; }
bool TInterpreter::MessageWindowExists() const { return false; }

// Save system: quick save and quick load into slot 100.
void TInterpreter::QuickSave(TStepContext&) {}
void TInterpreter::QuickLoad(TStepContext&) {}

// History and push stack of a followed text link.
void TInterpreter::RecordLinkInHistory() {}
void TInterpreter::PushTextState() {}

// Zapping routes.
void TInterpreter::StoreZappingSlot() {}

// Graphic component: character lip-sync and animation.
void TInterpreter::Animate(TStepContext&) {}

// The wait states of messages, transitions, effects, choices, sound, movies
// and screens. No command enters them yet; the wait is left as it is.
void TInterpreter::ServiceSubsystemWait(TStepContext&) {}

// Renderer: composing the frame's draw list.
void TInterpreter::ComposeFrame(TStepContext&) {}

}  // namespace script
