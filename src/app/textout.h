#pragma once
// The program's readers of the story's pages, lasting the whole program
// while each run's story publishes to Publisher(): the text-out file
// (automation), the clipboard (the copy command, and every new page while
// CopyEveryPage is set) and the local WebSocket for reading tools (while
// TextSocket is set or the switch asks for it).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/textoutfile.h"
#include "config/settings.h"
#include "game/pagepublisher.h"
#include "platform/platform.h"
#include "platform/textsocket/textsocket.h"

struct TTextOutOptions {
  // Empty: no text-out file.
  std::filesystem::path file;
  // "--text-socket": the socket runs this time whatever the setting says,
  // on this port (0: the setting's port).
  std::optional<int32_t> socketPort;
};

class TTextOut : public TPageSink {
public:
  using TReport = std::function<void(const std::string&)>;
  // Throws std::runtime_error when the text-out file cannot be created.
  TTextOut(TSettings& settings, platform::TClipboard& clipboard, const TTextOutOptions& options,
           TReport report);
  ~TTextOut() override;
  TTextOut(const TTextOut&) = delete;
  TTextOut& operator=(const TTextOut&) = delete;

  TPagePublisher& Publisher() { return publisher; }
  void PageShown(const TPage& page) override;
  // The page to the clipboard (the copy command).
  void Copy(const TPage& page);
  // Starts, moves or stops the socket as the settings now ask; cheap enough
  // for every frame.
  void FollowSettings();

private:
  TSettings& settings;
  platform::TClipboard& clipboard;
  std::optional<int32_t> switchPort;
  TReport report;
  TPagePublisher publisher;
  std::unique_ptr<TTextOutFile> file;
  std::unique_ptr<platform::TTextSocket> socket;
  // The port that could not be opened, so it is not tried every frame.
  int32_t failedPort = 0;
};
