/*
 * Moves a TBindings between disk and memory, leaving parsing and layout to TBindings and passing
 * problems to the report callback, so loading yields usable bindings even when the disk fails.
 */
#include "config/bindingsfile.h"

#include <string_view>
#include <system_error>

#include "files/files.h"

TBindings LoadBindings(const std::filesystem::path& file, const TBindingsReport& report) {
  std::error_code error;
  // When the check itself fails, error is set and the code goes on to the read, so defaults are
  // written only where the file is known to be absent.
  if (!std::filesystem::exists(file, error) && !error) {
    const TBindings defaults = TBindings::Defaults();
    if (!SaveBindings(file, defaults)) report("cannot write the bindings file " + file.string());
    return defaults;
  }
  const std::optional<files::TBytes> bytes = files::ReadRealFileAll(file);
  if (!bytes) {
    report("cannot read the bindings file " + file.string() + "; the default keys and buttons apply");
    return TBindings::Defaults();
  }
  std::vector<TBindingError> errors;
  TBindings bindings =
      TBindings::Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), errors);
  for (const TBindingError& bad : errors)
    report(file.string() + ":" + std::to_string(bad.line) + ": " + bad.message + "; the line is skipped");
  return bindings;
}

bool SaveBindings(const std::filesystem::path& file, const TBindings& bindings) {
  std::error_code error;
  // The error goes unchecked: if the folder is still missing, the write below fails and returns
  // that.
  std::filesystem::create_directories(file.parent_path(), error);
  const std::string text = bindings.Text();
  return files::WriteRealFileAll(file, text.data(), text.size());
}
