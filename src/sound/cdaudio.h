#pragma once
// Music from the game's CD in CD mode: music names are looked up in the
// track list "CDDALIST" and played as tracks of the disc through cdaudio
// command strings, on the device alias "VORIR". A looping track is played
// again when the window is told that its play ended. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/cdaudio/cddevice.h"
#include "qelib/tstring.h"
#include "sound/cdtracklist.h"

class TCdAudio {
public:
  static constexpr const char* kAlias = "VORIR";

  // The track list's text and the folder that stands for the disc (empty
  // when there is none).
  struct TListFile {
    std::vector<uint8_t> text;
    std::string drive;
  };
  // Reads the track list; nothing when it is missing.
  using TListReader = std::function<std::optional<TListFile>()>;
  using TDiagnostic = std::function<void(const std::string& text)>;

  // device must outlive this object.
  TCdAudio(platform::TCdDevice& device, TListReader readList, TDiagnostic diagnostic);
  // Stops the disc and closes the device.
  ~TCdAudio();
  TCdAudio(const TCdAudio&) = delete;
  TCdAudio& operator=(const TCdAudio&) = delete;

  // Reads the list unless it was read already; true when it was read now.
  // A missing list counts as read and empty, so it is not looked for again
  // (each look may ask the player for a disc).
  bool LoadTrackList();
  bool PlayCdTrack(const std::string& drive, int32_t track, bool loop);
  void StopCd();
  // A notification for the window (platform::kNotifySuccessful, …).
  void HandleMciNotify(uint32_t code);

  // Music routed here in CD mode. enabled: music and sound are on; when off
  // the entry only becomes the current one.
  void PlayMusic(const qelib::TString& name, bool enabled);
  // Stop and stop-now: the disc stops and no entry is current.
  void StopMusic();
  // Off stops the disc; on plays the current entry again.
  void SetEnabled(bool enabled);

  // Whether music of this name plays from the disc: the list names it and
  // the disc holds its track. Reads the list and opens the disc as a play
  // would, and plays nothing.
  bool HasTrack(const qelib::TString& name);

  const std::vector<TCdTrackEntry>& Entries() const { return entries; }
  int32_t CurrentEntry() const { return current; }

private:
  // Sends a command; the error's text goes to the diagnostics.
  uint32_t Send(const std::string& command, std::string* answer = nullptr);
  bool OpenDrive(const std::string& drive);
  int32_t Find(const qelib::TString& name) const;
  bool PlayEntry(int32_t index);

  platform::TCdDevice& device;
  TListReader readList;
  TDiagnostic diagnostic;
  std::vector<TCdTrackEntry> entries;
  bool listLoaded = false;
  std::string drive;
  int32_t current = -1;
  // The folder last opened (whether that worked), and whether it did.
  std::optional<std::string> openDrive;
  bool deviceOpen = false;
  int32_t trackCount = 0;
  std::string playCommand;
  bool loop = false;
  bool notify = false;
};
