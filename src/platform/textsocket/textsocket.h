#pragma once
// A WebSocket server on the loopback address for reading tools (dictionary
// pop-ups, texthooker pages): every text handed to Send goes, as one text
// message, to every connected client. Nothing clients send is read. The
// server runs on a thread of its own behind a bounded queue, so Send never
// waits: when the queue is full the text is dropped, and a client that lets
// more than its limit of bytes pile up (it stopped reading) is disconnected.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct TTextSocketLimits {
  int32_t clients = 8;
  // Bytes of text waiting for one client before it is dropped.
  size_t queuedBytes = size_t(1) << 20;
  // Texts waiting for the server's thread.
  size_t queuedTexts = 256;
};

class TTextSocket {
public:
  // Listens on 127.0.0.1 at port (0: a free port the system picks). Throws
  // std::runtime_error naming the port when it cannot listen there.
  static std::unique_ptr<TTextSocket> Open(uint16_t port, TTextSocketLimits limits = {});
  virtual ~TTextSocket() = default;

  // Queues the UTF-8 text for every client connected now; never waits.
  virtual void Send(std::string text) = 0;
  virtual uint16_t Port() const = 0;
  // Clients connected now.
  virtual int32_t Clients() const = 0;
  // Clients dropped so far for falling behind.
  virtual int64_t Dropped() const = 0;
};

}  // namespace platform
