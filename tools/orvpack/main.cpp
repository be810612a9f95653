// orvpack: creates, lists, extracts and updates pack archives.
#include "common/toolbase.h"
#include "orvpack/commands.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  orvpack create [--v2] [--upper] [--seed S] ARCHIVE FILE|DIR...\n"
    "  orvpack list [-l] ARCHIVE\n"
    "  orvpack extract ARCHIVE [MEMBER...] [-C DIR]\n"
    "  orvpack add [--seed S] ARCHIVE FILE|DIR...\n"
    "  orvpack replace ARCHIVE FILE|DIR...\n"
    "\n"
    "A FILE becomes a member named after the file; a DIR adds every file below\n"
    "it, named by its path inside DIR (\"bg/night.sg\"). Names are stored in\n"
    "code page 932 and sorted byte-wise; a name with no code page 932 form is\n"
    "an error.\n"
    "  --v2      write variant 2 (\"fPK2\", 64-bit sizes); default \"fPK \"\n"
    "  --upper   store names in upper case (lookups then ignore letter case);\n"
    "            every byte a-z is folded, second bytes of two-byte\n"
    "            characters included\n"
    "  --seed S  seed of the table keys (default 0); the same inputs and seed\n"
    "            give the same archive. add keeps the archive's keys unless\n"
    "            a seed is given.\n"
    "  -l        list sizes and offsets too\n"
    "  -C DIR    extract into DIR (default: the current folder)\n"
    "add replaces members of the same name and adds the others; replace\n"
    "fails unless every input replaces a member. The archive is rewritten\n"
    "through a temporary file, so a failure never leaves it half-written.\n";

std::optional<uint64_t> Seed(tools::TArgs& args) {
  // An empty text gives no value at all rather than seed 0, so the command called can tell an
  // omitted seed from a chosen one; Add needs the difference to keep the archive's keys or replace
  // them.
  const std::string text = args.Option("--seed");
  if (text.empty()) return std::nullopt;
  // The cast wraps a negative seed modulo 2^64, so -1 becomes 18446744073709551615.
  return static_cast<uint64_t>(tools::ParseInt(text, "--seed"));
}

}  // namespace

int main(int argc, char** argv) {
  return tools::RunTool("orvpack", kUsage, argc, argv, [](tools::TArgs& args) {
    const std::string command = args.Take("command");
    if (command == "create") {
      orvpack::TCreateOptions options;
      // Each branch reads its flags and options first, then the archive name, and calls Rest last
      // for what remains; a new command should keep that order.
      options.variant2 = args.Flag("--v2");
      options.upperCase = args.Flag("--upper");
      options.seed = Seed(args);
      const std::string archive = args.Take("ARCHIVE");
      const std::vector<std::string> inputs = args.Rest();
      if (inputs.empty()) throw tools::TToolError("create: no FILE or DIR given");
      orvpack::Create(archive, inputs, options);
    } else if (command == "list") {
      const bool details = args.Flag("-l");
      const std::string archive = args.Take("ARCHIVE");
      // list takes one archive and no members, so a leftover argument is an error instead of being
      // ignored.
      if (!args.Rest().empty()) throw tools::TToolError("list: too many arguments");
      orvpack::List(archive, details);
    } else if (command == "extract") {
      const std::string folder = args.Option("-C", ".");
      const std::string archive = args.Take("ARCHIVE");
      // An empty member list is passed on here, while create, add and replace refuse an empty
      // input list.
      orvpack::Extract(archive, args.Rest(), folder);
    } else if (command == "add" || command == "replace") {
      // add and replace share this branch and differ only in the last argument of Add, which makes
      // replace demand an existing member for every input.
      const std::optional<uint64_t> seed = Seed(args);
      const std::string archive = args.Take("ARCHIVE");
      const std::vector<std::string> inputs = args.Rest();
      if (inputs.empty()) throw tools::TToolError(command + ": no FILE or DIR given");
      orvpack::Add(archive, inputs, seed, command == "replace");
    } else {
      // The command word is compared exactly, so one in a different letter case ends up here too.
      throw tools::TToolError("unknown command \"" + command + "\" (see --help)");
    }
  });
}
