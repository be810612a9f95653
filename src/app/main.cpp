// orv: plays the game in the given folder, or the demo game beside the
// program. With --headless it runs the automation mode instead of a window.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "app/automation.h"
#include "app/explorer.h"
#include "app/program.h"
#include "platform/headless/headless.h"

namespace {

// Goes to stdout for --help, and to stderr after the message about a bad argument.
constexpr const char* kUsage =
    "usage: orv [--lang LL] [switches] [GAME_DIR]\n"
    "       orv --headless [--frames N] [--input FILE] [--shot N:FILE.png]... [--dump N:FILE]...\n"
    "           [--text-out FILE] [switches] [GAME_DIR]\n"
    "       orv --explore [--max-steps N] [--report FILE] [--text-out FILE] [--lang LL] [-M [-N]] "
    "[GAME_DIR]\n"
    "       orv --help | --version\n"
    "\n"
    "Plays the game in GAME_DIR, or the demo game installed with the program.\n"
    "\n"
    "switches (case-insensitive):\n"
    "  -D   show the picture through the software renderer\n"
    "  -F   start in full screen\n"
    "  -M   music from CD audio tracks\n"
    "  -N   read the CD track list from the working folder\n"
    "  -O   read sound streams synchronously\n"
    "  -T   trace the scripts\n"
    "  -W   stay in a window this time\n"
    "  -Xlogwidth=N   backlog text width\n"
    "\n"
    "translation (see README.md):\n"
    "  --lang LL              play the translation LL.po of the game's or the user's\n"
    "                         translations folder (default: from LANGUAGE or LC_MESSAGES);\n"
    "                         the explorer reports its untranslated, fuzzy and refused entries\n"
    "\n"
    "text out (see README.md):\n"
    "  --text-socket [PORT]   send every new page's text to reading tools over a WebSocket\n"
    "                         on 127.0.0.1 (PORT: the TextSocketPort setting, 6677 at first)\n"
    "  --text-out FILE        write every new page to FILE, one JSON object a line\n"
    "\n"
    "automation (no window; see README.md for the input and dump formats):\n"
    "  --headless        run on the headless platform, 33 ms of clock per frame\n"
    "  --frames N        run N frames, then stop (default 1)\n"
    "  --input FILE      scripted input: pointer, keys, wheel, gamepad, dialog answers, stalls\n"
    "  --shot N:FILE     write a PNG of the window's picture after frame N\n"
    "  --dump N:FILE     write the engine's state after frame N\n"
    "\n"
    "route explorer (no window; plays every choice, reports what is wrong, exit 1 on a fault):\n"
    "  --explore         play every route of the game breadth first\n"
    "  --max-steps N     steps a route may take to its next choice or end (default 100000)\n"
    "  --report FILE     write the report there (JSON for a .json name, else text)\n"
    "  -M, -N            the music from the ripped CD, as for playing\n"
    "\n"
    "See orv(6) for the whole description.\n";

// What ParseArgs gathers. The automation record is used only with --headless and the exploration
// record only with --explore, though their options are accepted without them.
struct TMainArgs {
  TProgramOptions options;
  bool headless = false;
  bool explore = false;
  bool help = false;
  bool version = false;
  TAutomation automation;
  TExplorerRun exploration;
};

// An empty text is no number, and a sign or a space makes it none either.
bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A port of 1 to 65535; throws std::runtime_error otherwise.
int32_t PortNumber(std::string_view digits) {
  // The limit of five digits keeps std::stoi from overflowing. Longer texts become 0 and fail the
  // range check: "65536" is refused for its value, "000080" for its length.
  const int32_t port = digits.size() <= 5 ? std::stoi(std::string(digits)) : 0;
  if (port < 1 || port > 65535)
    throw std::runtime_error("--text-socket takes a port from 1 to 65535, not " + std::string(digits));
  return port;
}

// Throws std::runtime_error on a bad argument.
void ParseArgs(int argc, char** argv, TMainArgs& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it again as an
    // option. It is taken whatever it looks like: "--report --headless" names a report file
    // "--headless".
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      args.help = true;
    } else if (arg == "--version") {
      args.version = true;
    } else if (arg == "--headless") {
      args.headless = true;
    } else if (arg == "--explore") {
      args.explore = true;
    } else if (arg == "--max-steps") {
      args.exploration.SetMaxSteps(value());
    } else if (arg == "--report") {
      args.exploration.report = value();
    } else if (arg == "--frames") {
      args.automation.SetFrames(value());
    } else if (arg == "--input") {
      args.automation.LoadInput(value());
    } else if (arg == "--shot") {
      args.automation.AddShot(value());
    } else if (arg == "--dump") {
      args.automation.AddDump(value());
    } else if (arg == "--text-out") {
      args.options.textOut.file = value();
      // The explorer is run from its own record, not from the program options, so the name is kept
      // in both; --lang does the same.
      args.exploration.textOut = args.options.textOut.file;
    } else if (arg == "--lang") {
      args.options.language = value();
      args.exploration.language = args.options.language;
    } else if (arg == "--text-socket") {
      // 0 stands for no port given. The next argument is taken only if it is all digits:
      // "--text-socket 7000 demo" sets port 7000 and leaves "demo" as the folder, while
      // "--text-socket demo" keeps 0. A folder named in digits needs a form such as "./2024" here.
      args.options.textOut.socketPort = 0;
      if (i + 1 < argc && IsDigits(argv[i + 1])) args.options.textOut.socketPort = PortNumber(argv[++i]);
    } else if (arg.starts_with("--")) {
      // Tested before the single dash, which would otherwise collect a mistyped long option as a
      // switch.
      throw std::runtime_error("unknown option " + std::string(arg));
    } else if (arg.starts_with("-")) {
      // Switches are not checked here, only joined in their order, each followed by a space: "-F
      // -T ".
      args.options.commandLine += std::string(arg) + " ";
    } else if (args.options.gameFolder.empty()) {
      args.options.gameFolder = arg;
    } else {
      throw std::runtime_error("more than one game folder given");
    }
  }
  // Checked after the loop, so the order of the two options does not matter.
  if (args.headless && args.explore) throw std::runtime_error("--headless and --explore cannot be combined");
  // Shots and dumps may stand before --frames, so this waits until every argument is read.
  if (args.headless) args.automation.CheckOutputFrames();
}

}  // namespace

// Exit code 2 means a bad command line and 1 an exception from the chosen mode; otherwise the
// mode's own result is returned.
int main(int argc, char** argv) {
  TMainArgs args;
  try {
    ParseArgs(argc, argv, args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orv: %s\n%s", e.what(), kUsage);
    return 2;
  }
  // Help wins over --version and over both modes, but only once all arguments have parsed: "--help
  // --bogus" still ends with 2.
  if (args.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.version) {
    std::puts("orv " ORV_VERSION);
    return 0;
  }
  try {
    if (args.explore) {
      // The folder and switches are copied only now, when parsing has completed them.
      args.exploration.gameFolder = args.options.gameFolder;
      args.exploration.switches = args.options.commandLine;
      return args.exploration.Run();
    }
    if (args.headless) {
      platform::THeadlessPlatform platform;
      // A non-null pointer is what turns automation on in RunProgram. It points into args, which
      // outlives the call.
      args.options.automation = &args.automation;
      return RunProgram(platform, args.options);
    }
    // Owned here, so the platform is destroyed only after RunProgram has returned or thrown.
    const std::unique_ptr<platform::TPlatform> platform = platform::CreateSdlPlatform();
    return RunProgram(*platform, args.options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orv: %s\n", e.what());
    return 1;
  }
}
