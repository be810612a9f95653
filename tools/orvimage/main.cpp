// orvimage: converts PNG pictures to the engine's image files and back, and
// builds animation files from a manifest.
#include <string>
#include <vector>

#include "common/toolbase.h"
#include "orvimage/animmanifest.h"
#include "orvimage/imageconvert.h"
#include "orvimage/pngio.h"

namespace {

// The defaults quoted here are set separately by Encode's Option calls and, for manifests, by the
// constants in animmanifest.cpp, so a change to one needs the others.
constexpr const char* kUsage =
    "usage: orvimage encode IN.png -o OUT.sg [--coding 0|1|2|3|4|jpeg] [--quality Q] [--key K]\n"
    "                [--canvas W H --at X Y]\n"
    "       orvimage decode IN.sg -o OUT.png\n"
    "       orvimage anim MANIFEST -o OUT.sg\n"
    "\n"
    "encode  writes the picture as one image: coding 0 raw, 1 planar runs, 2 256-colour\n"
    "        palette with 4-bit coverage, 3 pixel runs (default), 4 palette deltas (opaque\n"
    "        only), jpeg a scrambled JPEG stream (opaque; quality 1-100, default 90)\n"
    "decode  writes the first image of an image file as PNG: the colours the file stores,\n"
    "        so encoding and decoding in coding 0, 1 or 3 gives back the same pixels\n"
    "anim    builds an animation file from a manifest of objects and sequences, one\n"
    "        statement per line (\"#\" starts a comment; files are relative to the manifest):\n"
    "          object N name FILE          object N is the separate file FILE\n"
    "          object N png FILE [C|jpeg]  object N embeds FILE encoded (coding C, default 3)\n"
    "          object N sg FILE            object N embeds the image file FILE as it is\n"
    "          sequence NAME [ID]          starts a sequence (\"-\" for no name)\n"
    "          step                        starts the next step of the sequence\n"
    "          entry OBJ STEP X Y OPACITY  shows object OBJ (its step STEP) at X, Y";

// "--canvas W H" and "--at X Y" take two values; they are joined into one so
// the shared argument reader sees ordinary options.
std::vector<std::string> JoinPairOptions(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  // "--canvas 640 480" becomes "--canvas" and "640,480". An option with fewer than two words after
  // it is left alone; ParsePair then finds no comma and reports it.
  for (size_t i = 0; i + 2 < args.size(); ++i) {
    if (args[i] == "--canvas" || args[i] == "--at") {
      args[i + 1] += "," + args[i + 2];
      args.erase(args.begin() + std::ptrdiff_t(i + 2));
    }
  }
  return args;
}

// Canvas sizes and positions are stored in 16 bits.
int32_t ParseCoordinate(const std::string& text, std::string_view what) {
  const int64_t value = tools::ParseInt(text, what);
  // Checked on 64 bits, before the cast below could cut a large value down to one that looks
  // valid.
  if (value < 0 || value > int64_t(orvimage::kMaxDimension)) {
    throw tools::TToolError(std::string(what) + " values must lie in 0.." +
                            std::to_string(orvimage::kMaxDimension) + ", not " + text);
  }
  return int32_t(value);
}

// Takes the joined form made by JoinPairOptions and splits it at the first comma.
std::pair<int32_t, int32_t> ParsePair(const std::string& text, std::string_view what) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) throw tools::TToolError(std::string(what) + " needs two numbers");
  return {ParseCoordinate(text.substr(0, comma), what), ParseCoordinate(text.substr(comma + 1), what)};
}

// Runs a conversion, turning an encoding failure into a message naming the file.
template <class Body>
auto ForFile(const std::string& path, Body&& body) {
  // Only TEncodeError is translated; other exceptions pass through unchanged for RunTool to
  // report.
  try {
    return body();
  } catch (const orvimage::TEncodeError& error) {
    throw tools::TToolError(path + ": " + error.what());
  }
}

// Options are pulled out before the input is taken, because Take returns whatever argument comes
// next. That way "encode -o out.sg in.png" finds in.png just as "encode in.png -o out.sg" does.
void Encode(tools::TArgs& args) {
  orvimage::TEncodeOptions options;
  const std::string output = args.Option("-o");
  options.coding = args.Option("--coding", "3");
  options.quality = int(tools::ParseInt(args.Option("--quality", "90"), "--quality"));
  options.key = uint32_t(tools::ParseInt(args.Option("--key", "0x5A3C96E1"), "--key"));
  const std::string canvas = args.Option("--canvas");
  const std::string at = args.Option("--at");
  // The placement is set only when a canvas is given. Without "--at" the position keeps its
  // default, and "--at" alone is refused because it has no canvas to refer to.
  if (!canvas.empty()) {
    orvimage::TPlacement placement;
    std::tie(placement.canvasWidth, placement.canvasHeight) = ParsePair(canvas, "--canvas");
    if (!at.empty()) std::tie(placement.x, placement.y) = ParsePair(at, "--at");
    options.placement = placement;
  } else if (!at.empty()) {
    throw tools::TToolError("--at needs --canvas");
  }
  const std::string input = args.Take("input PNG");
  if (output.empty()) throw tools::TToolError("missing -o OUT.sg");
  // Called for its check alone: a leftover option fails here, before a file is read or written.
  args.Rest();
  const std::vector<uint8_t> png = tools::ReadFile(input);
  // The conversion is an argument, so it finishes before WriteFile starts; a picture that cannot
  // be encoded leaves an existing output untouched.
  tools::WriteFile(output, ForFile(input, [&] { return orvimage::EncodePngToSg(png, options); }));
}

void Decode(tools::TArgs& args) {
  const std::string output = args.Option("-o");
  const std::string input = args.Take("input .sg file");
  if (output.empty()) throw tools::TToolError("missing -o OUT.png");
  args.Rest();
  const std::vector<uint8_t> sg = tools::ReadFile(input);
  // Both steps run inside ForFile, so a TEncodeError while loading the image or while writing the
  // PNG bytes names the input file.
  tools::WriteFile(output, ForFile(input, [&] { return orvimage::EncodePng(orvimage::DecodeSgImage(sg)); }));
}

// Reads the manifest, parses it with a reader that loads the named files, and writes the result
// only after the whole animation has been built in memory. The variable current is shared by the
// reader and the error handling, which use it to choose the file a message names.
void Anim(tools::TArgs& args) {
  const std::string output = args.Option("-o");
  const std::string input = args.Take("manifest");
  if (output.empty()) throw tools::TToolError("missing -o OUT.sg");
  args.Rest();
  const std::vector<uint8_t> text = tools::ReadFile(input);
  // For a manifest given as a bare name this is empty, and joining it with "a.png" gives just
  // "a.png", relative to the working directory.
  const std::filesystem::path folder = std::filesystem::path(input).parent_path();
  std::string current = input;
  // A file the manifest names that cannot be read is reported on the
  // manifest's line; a picture that cannot be decoded names the picture.
  auto read = [&](const std::filesystem::path& path) {
    try {
      current = path.string();
      return tools::ReadFile(path);
    } catch (const tools::TToolError& error) {
      // The reader's own message already names the file, so current returns to the manifest to
      // keep the name from being added twice.
      current = input;
      // ParseManifest adds its line number to TEncodeError only, so a TToolError has to be
      // rewrapped to get one.
      throw orvimage::TEncodeError(error.what());
    }
  };
  const TSgxFile animation = ForFile(input, [&] {
    try {
      return orvimage::ParseManifest(std::string(text.begin(), text.end()), folder, read);
    } catch (const orvimage::TEncodeError& error) {
      // A picture named by the manifest failed: name both files.
      if (current != input) throw orvimage::TEncodeError(current + ": " + error.what());
      throw;
    }
  });
  tools::WriteFile(output, orvimage::AnimationFile(animation));
}

}  // namespace

int main(int argc, char** argv) {
  // The pointers passed on refer to these strings, so the vector has to stay alive and unchanged
  // until RunTool returns. Joining can shorten the list, which is why the count comes from
  // pointers and not from argc.
  std::vector<std::string> joined = JoinPairOptions(argc, argv);
  std::vector<char*> pointers;
  for (std::string& arg : joined) pointers.push_back(arg.data());
  return tools::RunTool("orvimage", kUsage, int(pointers.size()), pointers.data(), [](tools::TArgs& args) {
    // The command is the first argument taken, so it has to stand ahead of the options.
    const std::string command = args.Take("command (encode, decode or anim)");
    if (command == "encode") {
      Encode(args);
    } else if (command == "decode") {
      Decode(args);
    } else if (command == "anim") {
      Anim(args);
    } else {
      throw tools::TToolError("unknown command \"" + command + "\"");
    }
  });
}
