#include "common/toolbase.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace tools {

TArgs::TArgs(int argc, char** argv) : items(argv + 1, argv + argc) {}

std::string TArgs::Take(std::string_view what) {
  if (Empty()) throw TToolError("missing " + std::string(what));
  return items[next++];
}

std::string TArgs::Option(std::string_view name, std::string_view fallback) {
  for (size_t i = next; i < items.size(); ++i) {
    if (items[i] != name) continue;
    if (i + 1 >= items.size()) throw TToolError("option " + std::string(name) + " needs a value");
    std::string value = items[i + 1];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i),
                items.begin() + static_cast<std::ptrdiff_t>(i + 2));
    return value;
  }
  return std::string(fallback);
}

bool TArgs::Flag(std::string_view name) {
  for (size_t i = next; i < items.size(); ++i) {
    if (items[i] == name) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

std::vector<std::string> TArgs::Options(std::string_view name) {
  std::vector<std::string> values;
  for (std::string value = Option(name); !value.empty(); value = Option(name)) values.push_back(value);
  return values;
}

std::vector<std::string> TArgs::Rest() {
  std::vector<std::string> rest(items.begin() + static_cast<std::ptrdiff_t>(next), items.end());
  for (const std::string& item : rest) {
    if (item.size() > 1 && item[0] == '-') throw TToolError("unknown option " + item);
  }
  next = items.size();
  return rest;
}

int64_t ParseInt(std::string_view text, std::string_view what) {
  int base = 10;
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && digits[0] == '-') {
    negative = true;
    digits.remove_prefix(1);
  }
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    throw TToolError("bad number for " + std::string(what) + ": \"" + std::string(text) + "\"");
  }
  return negative ? -value : value;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TToolError(path.string() + ": cannot open for reading");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw TToolError(path.string() + ": read failed");
  return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw TToolError(path.string() + ": cannot open for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw TToolError(path.string() + ": write failed");
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) throw TToolError(path.string() + ": " + error.message());
}

int RunTool(std::string_view name, std::string_view usage, int argc, char** argv,
            const std::function<void(TArgs&)>& body) {
  TArgs args(argc, argv);
  if (argc < 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
    std::cout << usage;
    return argc < 2 ? 1 : 0;
  }
  try {
    body(args);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace tools
