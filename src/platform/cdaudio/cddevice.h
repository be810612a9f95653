#pragma once
// CD audio as the engine drives it: cdaudio command strings (open, close,
// status number of tracks, set time format tmsf, play from/to with notify,
// stop) sent to a device, and the notifications of "notify" plays that
// ended, which the main thread collects and posts to the window as messages.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audiodevice.h"

namespace platform {

// Results of SendString.
enum TCdError : uint32_t {
  kCdOk = 0,
  kCdUnrecognizedCommand,
  kCdUnknownDevice,
  kCdAliasInUse,
  kCdBadParameter,
  kCdOutOfRange,
  kCdNoMedia,
  kCdNoOutput,
};

// Notification codes, as the window receives them.
constexpr uint32_t kNotifySuccessful = 1;
constexpr uint32_t kNotifySuperseded = 2;
constexpr uint32_t kNotifyAborted = 4;
constexpr uint32_t kNotifyFailure = 8;

// The samples of a whole track, interleaved 16-bit.
struct TDecodedTrack {
  TAudioFormat format;
  std::vector<int16_t> samples;
};
// Decodes a track file; nothing when it cannot be read or decoded. Called on
// the worker thread.
using TTrackDecoder = std::function<std::optional<TDecodedTrack>(const std::filesystem::path& file)>;

class TCdDevice {
public:
  virtual ~TCdDevice() = default;
  // Runs one command; kCdOk or an error for ErrorText. returnText gets the
  // command's answer ("status"), else is emptied.
  virtual uint32_t SendString(std::string_view command, std::string& returnText) = 0;
  virtual std::string ErrorText(uint32_t error) const = 0;
  // The notifications of plays that ended since the last call, oldest
  // first. A notification not yet taken when the next play, stop or close
  // arrives is dropped: the window hears only about what it last asked for.
  virtual std::vector<uint32_t> TakeNotifications() = 0;
};

}  // namespace platform
