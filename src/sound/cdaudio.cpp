/*
 * Plays named music from a disc by turning names into list entries and entries into command
 * strings. PlayMusic loads the list if needed, finds the entry and plays it through PlayEntry and
 * PlayCdTrack, which first opens the folder when it is not the one last tried. playCommand, loop
 * and notify carry a looping track over to HandleMciNotify, which sends the same command again.
 * current remembers the entry so that SetEnabled can restart it.
 */
#include "sound/cdaudio.h"

#include <charconv>

TCdAudio::TCdAudio(platform::TCdDevice& cdDevice, TListReader listReader, TDiagnostic report)
    : device(cdDevice), readList(std::move(listReader)), diagnostic(std::move(report)) {}

TCdAudio::~TCdAudio() {
  StopCd();
  if (deviceOpen) Send(std::string("close ") + kAlias);
}

uint32_t TCdAudio::Send(const std::string& command, std::string* answer) {
  std::string returned;
  const uint32_t error = device.SendString(command, returned);
  if (error != platform::kCdOk && diagnostic)
    diagnostic("CD audio: \"" + command + "\": " + device.ErrorText(error));
  if (answer) *answer = std::move(returned);
  return error;
}

bool TCdAudio::LoadTrackList() {
  if (listLoaded) return false;
  StopCd();
  listLoaded = true;
  const std::optional<TListFile> file = readList ? readList() : std::nullopt;
  if (!file) {
    if (diagnostic) diagnostic("CD audio: no CDDALIST; music stays silent");
    return true;
  }
  entries = ParseCdTrackList(file->text, diagnostic);
  drive = file->drive;
  return true;
}

// Opens the folder that stands for the disc and learns its track count.
bool TCdAudio::OpenDrive(const std::string& folder) {
  // Recorded before anything can fail, so callers do not try the same folder again; trackCount
  // then stays 0, which makes PlayCdTrack refuse tracks from 1 up.
  openDrive = folder;
  trackCount = 0;
  if (deviceOpen) Send(std::string("close ") + kAlias);
  deviceOpen = false;
  if (folder.empty()) return false;
  // The folder is quoted in the command; a quote in it would end that early.
  if (folder.find('"') != std::string::npos) {
    if (diagnostic) diagnostic("CD audio: the track folder's name holds a double quote: " + folder);
    return false;
  }
  if (Send("open \"" + folder + "\" type cdaudio alias " + kAlias) != platform::kCdOk) return false;
  deviceOpen = true;
  std::string answer;
  if (Send(std::string("status ") + kAlias + " number of tracks", &answer) == platform::kCdOk)
    std::from_chars(answer.data(), answer.data() + answer.size(), trackCount);
  // In the tmsf format the bare numbers in the play command are track numbers.
  Send(std::string("set ") + kAlias + " time format tmsf");
  return true;
}

bool TCdAudio::PlayCdTrack(const std::string& folder, int32_t track, bool loopTrack) {
  if (folder != openDrive) OpenDrive(folder);
  if (track > trackCount) return false;
  loop = notify = loopTrack;
  const std::string suffix = loopTrack ? " notify" : "";
  const std::string alias = kAlias;
  // The last track has no successor to name as the end. With 5 tracks, track 3 plays "from 3 to 4"
  // and track 5 just "from 5".
  playCommand = track + 1 > trackCount ? "play " + alias + " from " + std::to_string(track) + suffix
                                       : "play " + alias + " from " + std::to_string(track) + " to " +
                                             std::to_string(track + 1) + suffix;
  return Send(playCommand) == platform::kCdOk;
}

void TCdAudio::StopCd() {
  if (deviceOpen) Send(std::string("stop ") + kAlias);
  // Without this, a success notification handled after the stop could start the track again.
  loop = notify = false;
}

void TCdAudio::HandleMciNotify(uint32_t code) {
  if (code == platform::kNotifySuccessful && loop && notify) Send(playCommand);
}

int32_t TCdAudio::Find(const qelib::TString& name) const {
  const qelib::TString key = NormaliseMusicName(name);
  // With duplicate names the first entry wins.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == key) return static_cast<int32_t>(i);
  }
  return -1;
}

bool TCdAudio::HasTrack(const qelib::TString& name) {
  LoadTrackList();
  const int32_t index = Find(name);
  if (index < 0) return false;
  // openDrive starts without a value, which differs even from an empty drive, so the first
  // comparison leads to OpenDrive.
  if (drive != openDrive) OpenDrive(drive);
  return entries[static_cast<size_t>(index)].track <= trackCount;
}

bool TCdAudio::PlayEntry(int32_t index) {
  const TCdTrackEntry& entry = entries[static_cast<size_t>(index)];
  return PlayCdTrack(drive, entry.track, entry.loop != 0);
}

void TCdAudio::PlayMusic(const qelib::TString& name, bool enabled) {
  const bool justLoaded = LoadTrackList();
  int32_t index = Find(name);
  if (index < 0) return;
  // A failed play leads to one new reading of the list, unless this call has just read it. The
  // name is looked up again because its index may have moved; if the name is gone, current becomes
  // -1.
  if (enabled && !PlayEntry(index) && !justLoaded) {
    // The disc may have changed under the list: read it again, once.
    entries.clear();
    listLoaded = false;
    LoadTrackList();
    index = Find(name);
    if (index >= 0) PlayEntry(index);
  }
  current = index;
}

void TCdAudio::StopMusic() {
  StopCd();
  current = -1;
}

void TCdAudio::SetEnabled(bool enabled) {
  if (!enabled) {
    StopCd();
  } else if (current >= 0) {
    PlayEntry(current);
  }
}
