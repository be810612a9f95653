/*
 * Runs the route explorer from the command line options and turns its findings into output and an
 * exit code. Run makes a scratch folder, builds the headless platform on it, fills in the
 * explorer's options, and prints the summary once the exploration is over. The translator and the
 * page publisher are handed over as plain pointers, so they are declared before the explorer and
 * outlive it.
 */
#include "app/explorer.h"

#include <cstdio>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "app/program.h"
#include "app/textoutfile.h"
#include "platform/headless/headless.h"
#include "shell/commandline.h"
#include "translate/languages.h"

namespace {

// A fresh folder under the system's temporary folder, removed with the
// object.
class TScratchFolder {
public:
  TScratchFolder() {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path = std::filesystem::temp_directory_path() / ("orv-explore-" + std::to_string(entropy()));
      // False means the name is already taken, so another random one is tried. Other errors throw
      // from here.
      if (std::filesystem::create_directory(path)) return;
    }
    throw std::runtime_error("cannot make a scratch folder in " +
                             std::filesystem::temp_directory_path().string());
  }
  ~TScratchFolder() {
    // The form with an error code keeps a failed removal from throwing out of the destructor,
    // which would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  std::filesystem::path path;
};

}  // namespace

void TExplorerRun::SetMaxSteps(std::string_view text) {
  int64_t value = 0;
  for (const char c : text) {
    // The bound leaves room for one more digit, so the step below cannot overflow. Bad or too
    // large text becomes 0 and, like empty text, ends in the error below.
    if (c < '0' || c > '9' || value > INT64_MAX / 10 - 9) {
      value = 0;
      break;
    }
    value = value * 10 + (c - '0');
  }
  if (value < 1)
    throw std::runtime_error("--max-steps takes a count from 1 up, not \"" + std::string(text) + "\"");
  maxSteps = value;
}

int TExplorerRun::Run() {
  // Declared before the platform so that it is destroyed after it: the folder goes only when the
  // platform no longer exists.
  const TScratchFolder scratch;
  platform::THeadlessPlatform platform(scratch.path);
  TProgramOptions program;
  program.gameFolder = gameFolder;
  TExplorerOptions options;
  options.gameFolder = ProgramFolder(platform.System(), program);
  options.workFolder = UserDataFolder(platform.System());
  options.maxSteps = maxSteps;
  const TCommandLine commandLine = ParseCommandLine(switches);
  options.cdMusic = commandLine.cdMusic;
  options.cdListLocal = commandLine.cdListLocal;
  if (!std::filesystem::is_directory(options.gameFolder)) {
    std::fprintf(stderr, "orv: %s: no such game folder\n", options.gameFolder.c_str());
    return 1;
  }

  translate::TTranslator translator;
  if (!language.empty()) {
    translator = translate::OpenTranslation(language, {options.gameFolder}, [](const std::string& text) {
      std::fprintf(stderr, "orv: %s\n", text.c_str());
    });
    options.translator = &translator;
  }
  TPagePublisher pages;
  std::optional<TTextOutFile> textOutFile;
  if (!textOut.empty()) {
    textOutFile.emplace(textOut);
    pages.Subscribe(*textOutFile);
    options.pages = &pages;
  }
  TRouteExplorer explorer(options);
  const TExplorerReport found = explorer.Run();
  // Printed before the report is written, so the findings are still seen when that write fails.
  std::fputs(found.Text().c_str(), stdout);
  if (!report.empty() && !found.Write(report)) {
    std::fprintf(stderr, "orv: %s: cannot write the report\n", report.c_str());
    return 1;
  }
  if (found.FaultCount() == 0) return 0;
  std::fprintf(stderr, "orv: the explorer found %lld fault(s) in %s\n",
               static_cast<long long>(found.FaultCount()), options.gameFolder.c_str());
  return 1;
}
