#include <imgui.h>
#include <imgui_impl_sdl.h>

#include "platform/sdl/sdldisplay.h"

namespace platform {

namespace {

constexpr uint32_t kDialogWaitMs = 50;

// Esc answers like the last button when it declines (no, cancel, quit), and
// like the only button otherwise.
int32_t CancelButton(const TDialog& dialog) { return dialog.buttons.back().id; }

std::string PopupTitle(const TDialog& dialog) {
  return dialog.caption + "###dialog" + std::to_string(dialog.id);
}

// Closes the popup of an answered dialog, so the next dialog starts afresh.
void ClosePopup(const TDialog& dialog) {
  if (ImGui::BeginPopupModal(PopupTitle(dialog).c_str())) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
}

// Draws the dialog as a modal popup centred in the window; returns the
// id of the pressed button, or 0 while none is.
int32_t DrawDialog(const TDialog& dialog) {
  const std::string title = PopupTitle(dialog);
  if (!ImGui::IsPopupOpen(title.c_str())) ImGui::OpenPopup(title.c_str());
  const ImVec2 centre(ImGui::GetIO().DisplaySize.x * 0.5f, ImGui::GetIO().DisplaySize.y * 0.5f);
  ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  int32_t pressed = 0;
  if (ImGui::BeginPopupModal(title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    for (const std::string& line : dialog.lines) {
      if (!line.empty()) ImGui::TextUnformatted(line.c_str());
    }
    ImGui::Spacing();
    for (const TDialogButton& button : dialog.buttons) {
      if (&button != &dialog.buttons.front()) ImGui::SameLine();
      if (ImGui::Button(button.label.c_str())) pressed = button.id;
      if (button.id == dialog.defaultButton) ImGui::SetItemDefaultFocus();
    }
    if (pressed) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  return pressed;
}

}  // namespace

// A nested loop: only the dialog gets input; everything else that arrives is
// dropped, except a quit request, which is kept for the main loop.
int32_t TSdlDialogs::Run(const TDialog& dialog) {
  if (!ctx.window) return dialog.defaultButton;
  SDL_RestoreWindow(ctx.window);
  ctx.uiFont.Use(dialog.caption);
  for (const std::string& line : dialog.lines) ctx.uiFont.Use(line);
  for (const TDialogButton& button : dialog.buttons) ctx.uiFont.Use(button.label);
  int32_t pressed = 0;
  while (pressed == 0) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kDialogWaitMs)) {
      do {
        if (event.type == SDL_QUIT) {
          TEvent quit;
          quit.kind = TEvent::TKind::Quit;
          ctx.posted.push_back(quit);
          return 0;
        }
        // Enter and Esc answer at once, whatever the UI's focus state.
        if (event.type == SDL_KEYDOWN) {
          const SDL_Keycode key = event.key.keysym.sym;
          if (key == SDLK_RETURN || key == SDLK_KP_ENTER) pressed = dialog.defaultButton;
          if (key == SDLK_ESCAPE) pressed = CancelButton(dialog);
        }
        ImGui_ImplSDL2_ProcessEvent(&event);
      } while (pressed == 0 && SDL_PollEvent(&event));
      if (pressed != 0) break;
    }
    ctx.Redraw([&] { pressed = DrawDialog(dialog); });
  }
  // Repaint without the dialog so it does not linger on screen.
  ctx.uiFramesPending = 2;
  ctx.Redraw([&] { ClosePopup(dialog); });
  return pressed;
}

}  // namespace platform
