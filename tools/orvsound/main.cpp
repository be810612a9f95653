// orvsound: converts WAV and Ogg Vorbis files to the engine's "px" sound
// files and back to WAV.
#include <filesystem>
#include <iostream>

#include "common/toolbase.h"
#include "orvsound/soundconvert.h"

namespace {

constexpr const char* kUsage =
    "usage: orvsound encode IN.wav|IN.ogg... -o OUT.px [--codec pcm|delta|vorbis] [--loop START] [--track "
    "N]\n"
    "       orvsound decode IN.px -o OUT.wav [--track N]\n"
    "\n"
    "encode  makes one track per input, numbered from N (default 0); --loop makes the\n"
    "        sound loop back to sample START after its end. Ogg Vorbis input is stored\n"
    "        as it is unless another codec is asked for; WAV input is stored as PCM\n"
    "        unless another codec is asked for.\n"
    "decode  writes the track numbered N (default: the last track) as 16-bit WAV.\n";

// An empty value counts as not given and returns nullopt, which each command reads in its own way:
// Encode starts numbering at 0, while Decode passes it on so that DecodePx takes the last track.
std::optional<uint32_t> TrackOption(tools::TArgs& args) {
  const std::string value = args.Option("--track");
  if (value.empty()) return std::nullopt;
  const int64_t number = tools::ParseInt(value, "--track");
  // The range is tested on the 64-bit value, before the cast can wrap it: 4294967296 would
  // otherwise turn into track 0 and -1 into 4294967295.
  if (number < 0 || number > UINT32_MAX) throw tools::TToolError("--track is out of range");
  return static_cast<uint32_t>(number);
}

void Encode(tools::TArgs& args) {
  const std::string output = args.Option("-o");
  if (output.empty()) throw tools::TToolError("missing -o OUT.px");
  TEncodeOptions options;
  const std::string codec = args.Option("--codec");
  if (!codec.empty()) options.codec = ParseCodec(codec);
  const std::string loop = args.Option("--loop");
  if (!loop.empty()) {
    const int64_t start = tools::ParseInt(loop, "--loop");
    if (start < 0 || start > UINT32_MAX) throw tools::TToolError("--loop is out of range");
    options.loopStart = static_cast<uint32_t>(start);
  }
  options.firstTrack = TrackOption(args).value_or(0);
  std::vector<TEncodeInput> inputs;
  // Whatever is left after the options is taken as an input name, and the order here becomes the
  // track order.
  for (const std::string& name : args.Rest()) inputs.push_back({name, tools::ReadFile(name)});
  // The whole result is built in memory before WriteFile is called, so an input that fails to read
  // or convert leaves the output file untouched.
  tools::WriteFile(output, EncodePx(inputs, options));
}

void Decode(tools::TArgs& args) {
  const std::string output = args.Option("-o");
  if (output.empty()) throw tools::TToolError("missing -o OUT.wav");
  const std::optional<uint32_t> track = TrackOption(args);
  const std::string input = args.Take("input file");
  // Checked after both options and the input have been taken, so anything left over is a surplus
  // argument.
  if (!args.Rest().empty()) throw tools::TToolError("decode takes one input file");
  try {
    tools::WriteFile(output, WriteWave(DecodePx(tools::ReadFile(input), track)));
  } catch (const tools::TToolError& e) {
    // A message that already opens with the input name is passed on as it is; others get it put in
    // front, as in "a.px: not a valid px sound file".
    if (std::string(e.what()).starts_with(input)) throw;
    throw tools::TToolError(input + ": " + e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  return tools::RunTool("orvsound", kUsage, argc, argv, [](tools::TArgs& args) {
    const std::string command = args.Take("command");
    if (command == "encode")
      Encode(args);
    else if (command == "decode")
      Decode(args);
    else
      throw tools::TToolError("unknown command \"" + command + "\" (encode or decode)");
  });
}
