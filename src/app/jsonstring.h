#pragma once
// A UTF-8 text as a JSON string literal, quotes included.
#include <string>
#include <string_view>

std::string JsonString(std::string_view text);
