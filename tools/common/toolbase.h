#pragma once
// The small base every command-line tool shares: argument handling, reading
// and writing whole files with errors that name the file, and one place that
// turns a failure into a message on stderr and a non-zero exit.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// A failure to report: "<tool>: <message>" on stderr, exit code 1.
class TToolError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The arguments after the program name, consumed front to back.
class TArgs {
public:
  TArgs(int argc, char** argv);
  bool Empty() const { return next >= items.size(); }
  // The next argument; fails with usage text when there is none.
  std::string Take(std::string_view what);
  // Removes "--name VALUE" (or "-n VALUE") anywhere in the rest and returns
  // VALUE, or the fallback when the option is absent.
  std::string Option(std::string_view name, std::string_view fallback = {});
  // Removes a bare "--name" flag and returns whether it was present.
  bool Flag(std::string_view name);
  // Every option with that name, in order ("--shot a --shot b").
  std::vector<std::string> Options(std::string_view name);
  // The remaining positional arguments; fails on a leftover "--option".
  std::vector<std::string> Rest();

private:
  std::vector<std::string> items;
  size_t next = 0;
};

// Parses a decimal or 0x-prefixed integer; fails naming the option.
int64_t ParseInt(std::string_view text, std::string_view what);

// The largest input a tool reads: every format the tools handle addresses
// its bytes with signed 32-bit offsets.
constexpr uint64_t kMaxInputBytes = 0x7FFFFFFF;

// Reads a whole regular file of at most kMaxInputBytes; a folder, a device or
// a pipe is refused with a message naming it, so /dev/zero or a FIFO never
// fills the memory.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);

// A uniquely named temporary file beside a target, created empty when the
// object is made; Commit renames it over the target, and it is removed when
// the object goes without a Commit. An existing file of the user's is never
// taken for the temporary, and a target that names a folder is refused before
// anything is created.
class TOutputFile {
public:
  explicit TOutputFile(std::filesystem::path target);
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Where to write the bytes until Commit.
  const std::filesystem::path& Temporary() const { return temporary; }
  void Commit();

private:
  std::filesystem::path target;
  std::filesystem::path temporary;
  bool committed = false;
};

// Writes through a TOutputFile, so a failed write never leaves a half-written
// output behind.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// The code page 932 form of a UTF-8 name, the form names take inside the
// engine's files; a name with no such form fails, naming where it came from.
std::string Cp932Name(const std::string& utf8, const std::string& where);

// Runs body and turns TToolError and other exceptions into a message and
// exit code 1. "--help" or "-h" as the first argument prints usage and
// returns 0; "--version" prints the tool's name and version and returns 0.
int RunTool(std::string_view name, std::string_view usage, int argc, char** argv,
            const std::function<void(TArgs&)>& body);

}  // namespace tools
