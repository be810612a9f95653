/*
 * Gives the command-line tools their common frame: taking arguments apart, reading and writing
 * whole files, and turning failures into a message and an exit code. RunTool wraps the arguments
 * in a TArgs and hands it to the tool's body; the functions here report problems by throwing, and
 * RunTool prints the message and returns 1. Options and flags are erased from the argument list as
 * they are found, so a tool asks for them before it calls Rest, which refuses leftovers that look
 * like options. Output goes to a temporary file beside the target and takes the target's name only
 * on Commit.
 */
#include "common/toolbase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "qelib/codepage.h"

namespace tools {

TArgs::TArgs(int argc, char** argv) : items(argv + 1, argv + argc) {}

// Takes whatever comes next, even an option, so options that may stand in front must be taken out
// first.
std::string TArgs::Take(std::string_view what) {
  if (Empty()) throw TToolError("missing " + std::string(what));
  return items[next++];
}

// Looks only at items not yet taken and removes the name with its value: from "a -o out b", asking
// for -o returns "out" and leaves "a b". The value may itself begin with a dash.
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

// Each call to Option erases the pair it found, so the loop moves on to the next occurrence.
std::vector<std::string> TArgs::Options(std::string_view name) {
  std::vector<std::string> values;
  for (std::string value = Option(name); !value.empty(); value = Option(name)) values.push_back(value);
  return values;
}

std::vector<std::string> TArgs::Rest() {
  std::vector<std::string> rest(items.begin() + static_cast<std::ptrdiff_t>(next), items.end());
  for (const std::string& item : rest) {
    // A lone "-" passes as an ordinary argument, but a negative number such as -5 is refused here.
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
  // from_chars doesn't accept a 0x prefix, so it is cut off here: "-0x10" gives -16. A bare "0x"
  // stays decimal and fails at the x.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The check on end refuses trailing text such as "12px"; a number too large for 64 bits arrives
  // as an error.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    throw TToolError("bad number for " + std::string(what) + ": \"" + std::string(text) + "\"");
  }
  return negative ? -value : value;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // The kind of file is settled before opening, since opening a pipe could wait forever and a
  // device like /dev/zero never ends.
  if (!std::filesystem::exists(status)) throw TToolError(path.string() + ": no such file");
  if (std::filesystem::is_directory(status)) throw TToolError(path.string() + ": is a folder, not a file");
  if (!std::filesystem::is_regular_file(status)) throw TToolError(path.string() + ": not a regular file");
  const uint64_t size = std::filesystem::file_size(path, error);
  if (error) throw TToolError(path.string() + ": " + error.message());
  // Checked before the buffer is allocated.
  if (size > kMaxInputBytes) {
    throw TToolError(path.string() + ": too large (" + std::to_string(size) + " bytes, at most " +
                     std::to_string(kMaxInputBytes) + ")");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TToolError(path.string() + ": cannot open for reading");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken counts as a failed read, not as a shorter file.
  if (in.bad() || static_cast<uint64_t>(in.gcount()) != size)
    throw TToolError(path.string() + ": read failed");
  return bytes;
}

TOutputFile::TOutputFile(std::filesystem::path targetPath) : target(std::move(targetPath)) {
  std::error_code error;
  // A path ending in a separator has no file name, so "out/" is refused even if no such folder
  // exists.
  if (target.filename().empty() || std::filesystem::is_directory(target, error)) {
    throw TToolError(target.string() + ": is a folder, not a file");
  }
  // The temporary must lie in the target's own folder, because a rename can't cross file systems.
  // A bare "out.sg" has no parent, hence the ".".
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  // Replaces the X's in pattern with a unique ending and creates the file, so two writers of one
  // target don't share a temporary.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw TToolError(target.string() + ": cannot open for writing: " + std::strerror(errno));
  // mkstemp creates the file for its owner only; the output gets the
  // permissions any new file of the user's gets.
  const mode_t mask = umask(0);
  // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
  // file gets 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  temporary = pattern;
}

TOutputFile::~TOutputFile() {
  // After a commit the temporary's name is gone. Otherwise it is removed without throwing, as a
  // destructor may run while another exception is on its way.
  if (committed) return;
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
}

// The rename replaces an existing target in one step. If it fails, committed stays false and the
// destructor clears the temporary away.
void TOutputFile::Commit() {
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) throw TToolError(target.string() + ": " + error.message());
  committed = true;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  TOutputFile output(path);
  std::ofstream out(output.Temporary(), std::ios::binary | std::ios::trunc);
  if (!out) throw TToolError(path.string() + ": cannot open for writing");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing brings out late errors such as a full disk while the old target is still untouched.
  if (!out.flush()) throw TToolError(path.string() + ": write failed");
  out.close();
  output.Commit();
}

// The converter turns what it cannot convert into "?", and "?" is never part
// of a two-byte character, so a count of them tells whether anything was lost.
std::string Cp932Name(const std::string& utf8, const std::string& where) {
  const std::string cp932 = qelib::Utf8ToCp932(utf8);
  // "😀" holds no "?" but its conversion does, so the counts differ; a "?" of the name's own counts
  // on both sides.
  if (std::count(cp932.begin(), cp932.end(), '?') != std::count(utf8.begin(), utf8.end(), '?')) {
    throw TToolError(where + ": the name \"" + utf8 + "\" has no code page 932 form");
  }
  return cp932;
}

int RunTool(std::string_view name, std::string_view usage, int argc, char** argv,
            const std::function<void(TArgs&)>& body) {
  TArgs args(argc, argv);
  // The count is tested first because argv[1] is null when there are no arguments. That case
  // prints the usage too, but returns 1.
  if (argc < 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
    std::cout << usage;
    return argc < 2 ? 1 : 0;
  }
  if (std::string_view(argv[1]) == "--version") {
    std::cout << name << " (orv) " << ORV_VERSION << "\n";
    return 0;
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
