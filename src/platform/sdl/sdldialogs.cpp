#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <optional>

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

// Enter and Esc answer at once, whatever the UI's focus state; so do the
// gamepad's A and B. 0 for any other event.
int32_t DirectAnswer(TSdlContext& ctx, const SDL_Event& event, const TDialog& dialog) {
  if (event.type == SDL_KEYDOWN) {
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return dialog.defaultButton;
    if (key == SDLK_ESCAPE) return CancelButton(dialog);
    return 0;
  }
  TEvent pad;
  if (!ctx.gamepads.Translate(event, pad) || pad.kind != TEvent::TKind::PadDown) return 0;
  if (pad.pad == TPadButton::A) return dialog.defaultButton;
  if (pad.pad == TPadButton::B) return CancelButton(dialog);
  return 0;
}

constexpr const char* kBindingsTitle = "###bindings";
constexpr float kBindingsTableShare = 0.6f;  // of the window's height

bool IsModifier(SDL_Keycode key) {
  return key == SDLK_LCTRL || key == SDLK_RCTRL || key == SDLK_LSHIFT || key == SDLK_RSHIFT ||
         key == SDLK_LALT || key == SDLK_RALT || key == SDLK_LGUI || key == SDLK_RGUI;
}

float Widest(const std::vector<std::string>& texts) {
  float widest = 0.0f;
  for (const std::string& text : texts) widest = std::max(widest, ImGui::CalcTextSize(text.c_str()).x);
  return widest;
}

// The list of actions with a button per row; sets waiting to the row whose
// button was pressed, closed when the close button was.
void DrawBindings(const TBindingsDialog& dialog, int32_t& waiting, bool& closed) {
  const std::string title = dialog.caption + kBindingsTitle;
  if (!ImGui::IsPopupOpen(title.c_str())) ImGui::OpenPopup(title.c_str());
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(size.x * 0.5f, size.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal(title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  ImGui::TextUnformatted(waiting >= 0 ? dialog.prompt.c_str() : " ");
  // A scrolling table has no width of its own: it is given its columns'.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float width = Widest(dialog.actions) + Widest(dialog.inputs) +
                      ImGui::CalcTextSize(dialog.change.c_str()).x + style.FramePadding.x * 2 +
                      style.CellPadding.x * 6 + style.ScrollbarSize;
  const ImVec2 tableSize(width, size.y * kBindingsTableShare);
  const ImGuiTableFlags flags =
      ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
  if (ImGui::BeginTable("bindings", 3, flags, tableSize)) {
    for (size_t row = 0; row < dialog.actions.size(); ++row) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(dialog.actions[row].c_str());
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(row < dialog.inputs.size() ? dialog.inputs[row].c_str() : "");
      ImGui::TableNextColumn();
      const std::string label = dialog.change + "##" + std::to_string(row);
      if (ImGui::Button(label.c_str())) waiting = static_cast<int32_t>(row);
    }
    ImGui::EndTable();
  }
  if (ImGui::Button(dialog.close.c_str())) closed = true;
  if (closed) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

// While a row waits: the key or gamepad button pressed for it. Esc stops
// the wait; modifier keys alone are no key.
std::optional<TBindingChoice> Captured(TSdlContext& ctx, const SDL_Event& event, int32_t& waiting) {
  if (event.type == SDL_KEYDOWN && !IsModifier(event.key.keysym.sym)) {
    if (event.key.keysym.sym == SDLK_ESCAPE) {
      waiting = -1;
      return std::nullopt;
    }
    return TBindingChoice{waiting, KeyEventOf(event.key)};
  }
  TEvent pad;
  if (ctx.gamepads.Translate(event, pad) && pad.kind == TEvent::TKind::PadDown)
    return TBindingChoice{waiting, pad};
  return std::nullopt;
}

}  // namespace

// A nested loop like Run's: while no row waits, the UI gets the input (the
// gamepad's as keys), Esc or B closes; while one waits, the next key or
// button is its answer.
TBindingChoice TSdlDialogs::ChooseBinding(const TBindingsDialog& dialog) {
  if (!ctx.window) return {};
  SDL_RestoreWindow(ctx.window);
  for (const std::string* text : {&dialog.caption, &dialog.change, &dialog.prompt, &dialog.close})
    ctx.uiFont.Use(*text);
  for (const std::string& text : dialog.actions) ctx.uiFont.Use(text);
  for (const std::string& text : dialog.inputs) ctx.uiFont.Use(text);
  int32_t waiting = -1;
  bool closed = false;
  std::optional<TBindingChoice> choice;
  while (!choice && !closed) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kDialogWaitMs)) {
      do {
        if (event.type == SDL_QUIT) {
          TEvent quit;
          quit.kind = TEvent::TKind::Quit;
          ctx.posted.push_back(quit);
          return {};
        }
        if (waiting >= 0) {
          choice = Captured(ctx, event, waiting);
          continue;
        }
        TEvent pad;
        const bool padPressed = ctx.gamepads.Translate(event, pad);
        closed = (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) ||
                 (padPressed && pad.kind == TEvent::TKind::PadDown && pad.pad == TPadButton::B);
        if (padPressed) ctx.PadToMenu(pad);
        ImGui_ImplSDL2_ProcessEvent(&event);
      } while (!choice && !closed && SDL_PollEvent(&event));
      if (choice || closed) break;
    }
    ctx.Redraw([&] { DrawBindings(dialog, waiting, closed); });
  }
  ctx.uiFramesPending = 2;
  ctx.Redraw([&] {
    const std::string title = dialog.caption + kBindingsTitle;
    if (ImGui::BeginPopupModal(title.c_str())) {
      ImGui::CloseCurrentPopup();
      ImGui::EndPopup();
    }
  });
  return choice.value_or(TBindingChoice{});
}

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
        pressed = DirectAnswer(ctx, event, dialog);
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
