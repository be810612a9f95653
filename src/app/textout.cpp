/*
 * Passes each published page on to the clipboard and the socket, and to the file through its own
 * subscription. FollowSettings owns the socket's life, so a changed setting takes effect at its
 * next call.
 */
#include "app/textout.h"

#include <stdexcept>

TTextOut::TTextOut(TSettings& settingsRecord, platform::TClipboard& desktopClipboard,
                   const TTextOutOptions& options, TReport reportFailure)
    : settings(settingsRecord),
      clipboard(desktopClipboard),
      switchPort(options.socketPort),
      report(std::move(reportFailure)) {
  if (!options.file.empty()) {
    file = std::make_unique<TTextOutFile>(options.file);
    publisher.Subscribe(*file);
  }
  publisher.Subscribe(*this);
  FollowSettings();
}

TTextOut::~TTextOut() = default;

void TTextOut::PageShown(const TPage& page) {
  if (settings.CopyEveryPage) Copy(page);
  if (socket) socket->Send(page.text);
}

void TTextOut::Copy(const TPage& page) {
  if (!clipboard.SetText(ClipboardText(page))) report("the clipboard did not take the text");
}

void TTextOut::FollowSettings() {
  const bool wanted = switchPort.has_value() || settings.TextSocket;
  // A switch port of 6000 beats the setting; a switch port of 0 falls back to it.
  const int32_t port = switchPort.value_or(0) > 0 ? *switchPort : settings.TextSocketPort;
  if (!wanted) {
    socket.reset();
    failedPort = 0;
    return;
  }
  // A failed port is tried again only after another port was tried or the socket was turned off.
  if ((socket && socket->Port() == port) || failedPort == port) return;
  socket.reset();
  try {
    socket = platform::TTextSocket::Open(static_cast<uint16_t>(port));
    failedPort = 0;
  } catch (const std::runtime_error& e) {
    failedPort = port;
    report(std::string(e.what()) + "; reading tools get no text");
  }
}
