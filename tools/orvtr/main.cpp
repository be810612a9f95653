// orvtr: the translation tool. "extract" writes the template of every text a
// player reads in a game folder, for translators to fill in with the usual
// gettext tools.
#include <string>

#include "common/toolbase.h"
#include "orvtr/gametexts.h"
#include "orvtr/potemplate.h"

namespace {

constexpr const char* kUsage =
    "usage: orvtr extract GAME_DIR -o FILE.pot\n"
    "  Writes a gettext template of the game's messages, speaker names, choice rows,\n"
    "  previews and hint texts. Start a language with msginit, update one with msgmerge.\n";

void Extract(tools::TArgs& args) {
  const std::string output = args.Option("-o");
  const std::filesystem::path game = args.Take("GAME_DIR");
  args.Rest();
  if (output.empty()) throw tools::TToolError("extract: the output file (-o FILE.pot) is missing");
  const std::string project = std::filesystem::absolute(game).lexically_normal().filename().string();
  const std::string text = orvtr::PoTemplate(orvtr::GameTexts(game), project.empty() ? "game" : project);
  tools::WriteFile(output, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
  return tools::RunTool("orvtr", kUsage, argc, argv, [](tools::TArgs& args) {
    const std::string command = args.Take("command");
    if (command != "extract") throw tools::TToolError("unknown command \"" + command + "\"");
    Extract(args);
  });
}
