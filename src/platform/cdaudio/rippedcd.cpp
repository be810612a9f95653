/*
 * Interprets CD command strings on the main thread and plays the matching track files from a
 * worker thread. SendString splits and checks a command; Play and Halt leave a request under the
 * lock and wake the worker, which decodes the file, fills a sound buffer and starts it. A
 * notification on the buffer's last frame wakes the worker again, to start the next track or
 * finish the play. Each play or halt raises serial, and work begun under an older serial is
 * dropped when it compares the two. Notification codes gather in a list until TakeNotifications
 * empties it.
 */
#include "platform/cdaudio/rippedcd.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

namespace platform {

namespace {

constexpr int32_t kMaxTracks = 99;
constexpr std::string_view kTrackPrefix = "track";
constexpr std::string_view kTrackExtensions[] = {".flac", ".ogg", ".wav"};

// Changes ASCII letters only, independent of the locale; other bytes, such as those of UTF-8
// names, pass through.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

// Words separated by blanks; a word in double quotes may hold blanks.
std::optional<std::vector<std::string>> Words(std::string_view command) {
  // For example, open "my disc" type gives three words: open, my disc, type. A quote only opens a
  // quoted word at the word's start; inside a plain word it is an ordinary character.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < command.size()) {
    if (command[i] == ' ' || command[i] == '\t') {
      ++i;
    } else if (command[i] == '"') {
      const size_t close = command.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      words.emplace_back(command.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      const size_t end = command.find_first_of(" \t", i);
      // For the last word end is npos; the count is then still past the end of the text, and
      // substr cuts it there.
      words.emplace_back(command.substr(i, end - i));
      i = end == std::string_view::npos ? command.size() : end;
    }
  }
  return words;
}

// The whole word must be a number that fits: "3x" and overflowing values give nothing. "-1" does
// parse, so callers check the range.
std::optional<int32_t> Number(std::string_view word) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// The track number of a file name "trackNN.ext", or 0.
int32_t TrackNumber(const std::string& lowerName) {
  if (lowerName.size() < kTrackPrefix.size() + 2 || !lowerName.starts_with(kTrackPrefix)) return 0;
  const std::string_view rest = std::string_view(lowerName).substr(kTrackPrefix.size() + 2);
  // The rest after two characters must be exactly an extension, so track1.ogg (rest "ogg") and
  // track100.ogg (rest "0.ogg") do not count.
  if (std::find(std::begin(kTrackExtensions), std::end(kTrackExtensions), rest) == std::end(kTrackExtensions))
    return 0;
  // The range test also turns away "00" and a signed pair such as "-1".
  const std::optional<int32_t> n = Number(std::string_view(lowerName).substr(kTrackPrefix.size(), 2));
  return n && *n >= 1 && *n <= kMaxTracks ? *n : 0;
}

// track01 … trackNN of the folder, as long as the numbers run without a gap.
// Where one number has several files the smallest name wins.
std::vector<std::filesystem::path> ScanTracks(const std::filesystem::path& folder) {
  std::map<int32_t, std::filesystem::path> found;
  std::error_code error;
  // With the error code, a folder that cannot be opened yields an empty listing instead of an
  // exception, and so no tracks.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const int32_t n = TrackNumber(Lower(name));
    if (n == 0 || !entry.is_regular_file(error)) continue;
    auto [it, added] = found.emplace(n, entry.path());
    // Directory order is unspecified, so comparing names keeps the choice stable: track01.flac
    // wins over track01.ogg.
    if (!added && name < it->second.filename().string()) it->second = entry.path();
  }
  std::vector<std::filesystem::path> tracks;
  // Files 1, 2 and 4 give two tracks; without a track 1 the list is empty.
  for (int32_t n = 1; found.contains(n); ++n) tracks.push_back(found[n]);
  return tracks;
}

// Only word is lowered, so keyword must be given in lower case.
bool Is(const std::string& word, std::string_view keyword) { return Lower(word) == keyword; }

}  // namespace

// The worker is the last member declared, so everything Work uses is constructed before the thread
// starts.
TRippedCd::TRippedCd(TAudioDevice* outputDevice, TTrackDecoder decoder)
    : output(outputDevice), decode(std::move(decoder)), worker([this] { Work(); }) {}

TRippedCd::~TRippedCd() {
  {
    std::lock_guard<std::mutex> hold(lock);
    quit = true;
  }
  wake.notify_all();
  // The worker must end before the members it uses are destroyed. If it is decoding, this waits
  // for the decoder to return.
  worker.join();
}

uint32_t TRippedCd::SendString(std::string_view command, std::string& returnText) {
  returnText.clear();
  const std::optional<std::vector<std::string>> words = Words(command);
  if (!words) return kCdBadParameter;
  if (words->empty()) return kCdUnrecognizedCommand;
  const std::string verb = Lower((*words)[0]);
  if (verb == "open") return Open(*words);
  if (words->size() < 2) return kCdBadParameter;
  // Every command but open must name the open device, in any letter case.
  if (alias.empty() || Lower((*words)[1]) != Lower(alias)) return kCdUnknownDevice;
  if (verb == "close" && words->size() == 2) {
    Halt(kNotifyAborted);
    alias.clear();
    // The worker is unaffected, as each play carries its own copy of the file paths.
    tracks.clear();
    return kCdOk;
  }
  if (verb == "stop" && words->size() == 2) {
    Halt(kNotifyAborted);
    return kCdOk;
  }
  if (verb == "status") return Status(*words, returnText);
  if (verb == "set") {
    // The one accepted format changes no state, because Play reads its positions as track numbers
    // in any case.
    const bool tmsf =
        words->size() == 5 && Is((*words)[2], "time") && Is((*words)[3], "format") && Is((*words)[4], "tmsf");
    return tmsf ? kCdOk : kCdBadParameter;
  }
  if (verb == "play") return Play(*words);
  // A known verb that gets here had extra words; anything else is an unknown verb.
  return verb == "close" || verb == "stop" ? kCdBadParameter : kCdUnrecognizedCommand;
}

// open FOLDER type cdaudio alias NAME
uint32_t TRippedCd::Open(const std::vector<std::string>& words) {
  if (words.size() != 6 || !Is(words[2], "type") || !Is(words[3], "cdaudio") || !Is(words[4], "alias"))
    return kCdBadParameter;
  if (!alias.empty()) return kCdAliasInUse;
  // Play needs an open device, so this check also ensures that StartTrack has an output to create
  // buffers on.
  if (!output) return kCdNoOutput;
  tracks = ScanTracks(std::filesystem::path(words[1]));
  if (tracks.empty()) return kCdNoMedia;
  // Set only once tracks are found, so a failed open leaves the device closed.
  alias = words[5];
  return kCdOk;
}

// status NAME number of tracks
uint32_t TRippedCd::Status(const std::vector<std::string>& words, std::string& returnText) {
  if (words.size() != 5 || !Is(words[2], "number") || !Is(words[3], "of") || !Is(words[4], "tracks"))
    return kCdBadParameter;
  returnText = std::to_string(tracks.size());
  return kCdOk;
}

// play NAME [from N] [to M] [notify]: tracks N … M - 1, or N to the last.
uint32_t TRippedCd::Play(const std::vector<std::string>& words) {
  const auto count = static_cast<int32_t>(tracks.size());
  std::optional<int32_t> from;
  std::optional<int32_t> to;
  bool notify = false;
  for (size_t i = 2; i < words.size(); ++i) {
    if (Is(words[i], "notify")) {
      notify = true;
    } else if ((Is(words[i], "from") || Is(words[i], "to")) && i + 1 < words.size()) {
      const std::optional<int32_t> n = Number(words[i + 1]);
      if (!n) return kCdBadParameter;
      (Is(words[i], "from") ? from : to) = *n;
      ++i;
    } else {
      return kCdBadParameter;
    }
  }
  TPlay play;
  play.first = from.value_or(1);
  // "to" names the track to stop before: from 3 to 5 plays 3 and 4. Values below 1 are raised to 1
  // first, which gives last 0, fails the range check below and keeps the subtraction from
  // overflowing. A "to" of count + 1 plays through the last track.
  play.last = to ? std::max(*to, 1) - 1 : count;
  play.notify = notify;
  if (play.first < 1 || play.first > count || play.last < play.first || play.last > count)
    return kCdOutOfRange;
  play.files.assign(tracks.begin() + (play.first - 1), tracks.begin() + play.last);
  {
    std::lock_guard<std::mutex> hold(lock);
    // Cleared before the superseded code is added, so what is left concerns only the play being
    // replaced.
    notifications.clear();
    if (playing && playNotifies) notifications.push_back(kNotifySuperseded);
    pending = std::move(play);
    stopPending = false;
    // From here on, an end callback or a Finish of the earlier play finds a different serial and
    // does nothing.
    ++serial;
    playing = true;
    playNotifies = notify;
  }
  wake.notify_all();
  return kCdOk;
}

void TRippedCd::Halt(uint32_t code) {
  {
    std::lock_guard<std::mutex> hold(lock);
    notifications.clear();
    if (playing && playNotifies) notifications.push_back(code);
    // Also drops a play the worker has not taken yet.
    pending.reset();
    stopPending = true;
    ++serial;
    playing = false;
  }
  wake.notify_all();
}

std::string TRippedCd::ErrorText(uint32_t error) const {
  switch (error) {
    case kCdOk:
      return "The command succeeded.";
    case kCdUnrecognizedCommand:
      return "The command is not recognised.";
    case kCdUnknownDevice:
      return "No device is open under that name.";
    case kCdAliasInUse:
      return "A device is already open.";
    case kCdBadParameter:
      return "The command's parameters are not understood.";
    case kCdOutOfRange:
      return "The track is not on the disc.";
    case kCdNoMedia:
      return "The folder holds no track01 (.ogg, .flac or .wav).";
    case kCdNoOutput:
      return "There is no sound output.";
    default:
      return "Unknown error.";
  }
}

std::vector<uint32_t> TRippedCd::TakeNotifications() {
  std::lock_guard<std::mutex> hold(lock);
  return std::exchange(notifications, {});
}

void TRippedCd::WaitIdle() {
  std::unique_lock<std::mutex> hold(lock);
  // busy covers the time when the worker has taken the flags but not finished acting on them. A
  // track may still be sounding when this returns.
  idle.wait(hold, [this] { return !busy && !pending && !stopPending && !trackEnded; });
}

// The worker never calls the buffer with the lock held, and the main thread
// never calls the buffer at all: the mixer calls back (taking the lock) with
// its own lock held, so that order is the only one.
void TRippedCd::Work() {
  for (;;) {
    std::unique_lock<std::mutex> hold(lock);
    wake.wait(hold, [this] { return quit || pending || stopPending || trackEnded; });
    if (quit) break;
    std::optional<TPlay> play = std::exchange(pending, std::nullopt);
    const bool stop = std::exchange(stopPending, false);
    const bool ended = std::exchange(trackEnded, false);
    // Read together with the request, so a command that arrives during the slow work below shows
    // up as a changed serial.
    const uint64_t now = serial;
    busy = true;
    // Decoding can take long; with the lock released, commands from the main thread do not wait
    // for it.
    hold.unlock();

    // Silences the old track at once, before a new file is decoded.
    if ((play || stop) && buffer) buffer->Stop();
    if (play) {
      current = std::move(*play);
      StartTrack(current.first, now);
    } else if (ended && buffer) {
      if (currentTrack < current.last) {
        StartTrack(currentTrack + 1, now);
      } else {
        Finish(kNotifySuccessful, now);
      }
    }

    hold.lock();
    busy = false;
    idle.notify_all();
  }
  // Leaving the loop has released the lock, so the buffer is destroyed without it.
  buffer.reset();
}

// A track played again (a loop) reuses its buffer instead of decoding the
// file once more.
void TRippedCd::StartTrack(int32_t track, uint64_t playSerial) {
  // files starts at the play's first track: in a play of 3 to 4, track 4 is files[1].
  const std::filesystem::path& file = current.files[static_cast<size_t>(track - current.first)];
  if (buffer) buffer->Stop();
  if (!buffer || file != bufferFile) {
    // Frees the old samples before decoding, so two whole tracks are not held at once. If decoding
    // fails the buffer stays null, and the next request for this file tries again.
    buffer.reset();
    bufferFile = file;
    std::optional<TDecodedTrack> decoded = decode ? decode(file) : std::nullopt;
    const size_t bytes = decoded ? decoded->samples.size() * sizeof(int16_t) : 0;
    // Buffer sizes are 32-bit byte counts, so an empty track or one too large for that is reported
    // as a failure.
    if (bytes > 0 && bytes <= UINT32_MAX)
      buffer = output->CreateBuffer(decoded->format, static_cast<uint32_t>(bytes));
    if (!buffer) {
      Finish(kNotifyFailure, playSerial);
      return;
    }
    buffer->Write(0, decoded->samples.data(), static_cast<uint32_t>(bytes));
  }
  currentTrack = track;
  buffer->SetCurrentPosition(0);
  // Byte offset of the last frame, since TMixerBuffer refuses a point at the size itself. With
  // 4000 bytes and 4-byte frames this is 3996, frame 999 of 1000.
  const uint32_t lastFrame = buffer->Size() - static_cast<uint32_t>(buffer->Format().BlockAlign());
  // Runs on the mixing thread, so it only sets a flag and wakes the worker, which does the slow
  // part.
  buffer->SetNotifications({lastFrame}, [this, playSerial](size_t) {
    {
      std::lock_guard<std::mutex> hold(lock);
      if (playSerial != serial) return;
      trackEnded = true;
    }
    wake.notify_all();
  });
  {
    std::lock_guard<std::mutex> hold(lock);
    // A command that arrives just after this check is still obeyed: the worker's next pass stops
    // the buffer.
    if (playSerial != serial) return;  // stopped or replaced while decoding
  }
  buffer->Play(false);
}

void TRippedCd::Finish(uint32_t code, uint64_t playSerial) {
  // Stopped before the lock is taken, because the mixer's lock must not be waited for while
  // holding this one.
  if (buffer) buffer->Stop();
  std::lock_guard<std::mutex> hold(lock);
  if (playSerial != serial) return;
  // A later Play or Halt then adds no superseded or aborted code for a play that has already
  // reported its end.
  playing = false;
  if (current.notify) notifications.push_back(code);
}

std::optional<std::filesystem::path> FindRippedCdFolder(std::span<const std::filesystem::path> roots) {
  for (const std::filesystem::path& root : roots) {
    // A scan is non-empty only if track 1 exists, and the order of roots decides between several
    // discs.
    if (!ScanTracks(root).empty()) return root;
  }
  return std::nullopt;
}

}  // namespace platform
