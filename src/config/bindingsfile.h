#pragma once
// The bindings file in the user's configuration folder.
#include <filesystem>
#include <functional>
#include <string>

#include "config/bindings.h"

using TBindingsReport = std::function<void(const std::string& text)>;

// The file's bindings; a missing file is written with the defaults (which
// are used when it cannot be). Each bad line goes to report as
// "FILE:LINE: problem"; a file that cannot be read gives the defaults.
TBindings LoadBindings(const std::filesystem::path& file, const TBindingsReport& report);
// Replaces the file in one step; false (the previous file kept) when it
// cannot be written.
bool SaveBindings(const std::filesystem::path& file, const TBindings& bindings);
