/*
 * Runs the key binding dialog as a loop: show the current bindings, take one choice, rebind, save,
 * show again. The dialog's contents are rebuilt from the input mapper each round, so a new binding
 * is visible at once.
 */
#include "shell/bindingsdialog.h"

namespace {

platform::TBindingsDialog DialogOf(const TBindings& bindings) {
  platform::TBindingsDialog dialog;
  dialog.caption = "キーとボタンの割り当て";
  dialog.change = "変更";
  dialog.prompt = "新しいキーかボタンを押してください（Esc で取り消し）";
  dialog.close = "閉じる";
  // Rows follow the action numbers, because the chosen row is cast straight back to an action. An
  // action without inputs still adds an empty string, which keeps both lists the same length.
  for (int32_t i = 0; i < kActionCount; ++i) {
    const auto action = static_cast<TAction>(i);
    dialog.actions.emplace_back(ActionLabel(action));
    std::string inputs;
    for (const TInput& input : bindings.InputsOf(action))
      inputs += (inputs.empty() ? "" : ", ") + InputName(input);
    dialog.inputs.push_back(inputs);
  }
  return dialog;
}

}  // namespace

void RunBindingsDialog(platform::TDialogs& dialogs, TInputMapper& input, const std::filesystem::path& file,
                       const TBindingsReport& report) {
  for (;;) {
    const platform::TBindingChoice choice = dialogs.ChooseBinding(DialogOf(input.Bindings()));
    // A row outside the actions ends the loop.
    if (choice.row < 0 || choice.row >= kActionCount) return;
    // A key without a name (a function key) cannot be written down: the
    // dialog simply asks again.
    const std::optional<TInput> pressed = InputOf(choice.input);
    if (!pressed) continue;
    TBindings bindings = input.Bindings();
    bindings.Rebind(static_cast<TAction>(choice.row), *pressed);
    input.SetBindings(bindings);
    if (!SaveBindings(file, bindings)) report("cannot write the bindings file " + file.string());
  }
}
