/*
 * Sends texts to WebSocket clients through one libwebsockets context driven by one thread. Send
 * stores a text in a locked queue and interrupts the thread's wait; the resulting callback wraps
 * each text in a shared frame and adds it to the clients' own queues, which writeable callbacks
 * then empty frame by frame. The client list and its records belong to the service thread and need
 * no lock; other threads read atomic counters. On destruction the thread gets a bounded time to
 * drain the clients before the context goes.
 */
#include "platform/textsocket/textsocket.h"

#include <libwebsockets.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr const char* kLoopbackAddress = "127.0.0.1";
constexpr const char* kProtocolName = "text";
// What clients may send is read into this and dropped.
constexpr size_t kReceiveBufferBytes = 512;
// At the end, clients get this long to take the texts sent before it.
constexpr int kDrainSeconds = 1;
constexpr auto kDrainTime = std::chrono::seconds(kDrainSeconds);
// lws_service returns at once instead of waiting for the next event.
constexpr int kNoWait = -1;

// A text with the room libwebsockets writes the frame header into.
struct TFrame {
  // lws_write needs LWS_PRE writable bytes in front of the payload. A text of 5 bytes takes
  // LWS_PRE + 5, and Size() gives 5 again.
  explicit TFrame(const std::string& text) : bytes(LWS_PRE + text.size()) {
    std::copy(text.begin(), text.end(), bytes.begin() + LWS_PRE);
  }
  size_t Size() const { return bytes.size() - LWS_PRE; }
  std::vector<unsigned char> bytes;
};
using TFramePointer = std::shared_ptr<TFrame>;

// Lives in the session memory libwebsockets allocates per connection; Admit constructs it there
// and Forget destroys it.
struct TClient {
  lws* connection = nullptr;
  std::deque<TFramePointer> frames;
  size_t queuedBytes = 0;
  bool dropped = false;
};

class TLwsTextSocket final : public TTextSocket {
public:
  TLwsTextSocket(uint16_t port, TTextSocketLimits limits);
  ~TLwsTextSocket() override;

  void Send(std::string text) override;
  uint16_t Port() const override { return port; }
  int32_t Clients() const override { return clientCount.load(); }
  int64_t Dropped() const override { return droppedCount.load(); }

  static int Callback(lws* connection, lws_callback_reasons reason, void* user, void* in, size_t length);

private:
  // Service thread only, from here on.
  void Serve();
  int Handle(lws* connection, lws_callback_reasons reason, TClient* client);
  void Admit(lws* connection, TClient* client);
  void Forget(TClient* client);
  // Hands the queued texts to every client and drops those that fell behind.
  void Distribute();
  int WriteNext(TClient& client);

  const TTextSocketLimits limits;
  // The second, zeroed entry ends the list. The context keeps using the array, so it is a member
  // and not a local.
  lws_protocols protocols[2]{};
  lws_context* context = nullptr;
  uint16_t port = 0;
  std::thread service;
  std::atomic<bool> stopping{false};
  // Set and read on the service thread alone, so unlike stopping it need not be atomic.
  bool draining = false;
  std::atomic<int32_t> clientCount{0};
  std::atomic<int64_t> droppedCount{0};

  std::mutex queueMutex;
  std::deque<std::string> queue;  // guarded by queueMutex

  std::vector<TClient*> clients;
};

TLwsTextSocket::TLwsTextSocket(uint16_t listenPort, TTextSocketLimits socketLimits) : limits(socketLimits) {
  // Failures are reported by this class, in one line of its own.
  lws_set_log_level(0, nullptr);
  protocols[0].name = kProtocolName;
  protocols[0].callback = &TLwsTextSocket::Callback;
  protocols[0].per_session_data_size = sizeof(TClient);
  protocols[0].rx_buffer_size = kReceiveBufferBytes;
  lws_context_creation_info info{};
  info.iface = kLoopbackAddress;
  info.port = listenPort;
  info.protocols = protocols;
  info.options = LWS_SERVER_OPTION_DISABLE_IPV6;
  info.user = this;
  context = lws_create_context(&info);
  if (!context)
    throw std::runtime_error("the text socket cannot listen on " + std::string(kLoopbackAddress) + ":" +
                             std::to_string(listenPort));
  // Asked back from the library because port 0 lets the system choose; "default" is the name of
  // the vhost made along with the context.
  port = static_cast<uint16_t>(lws_get_vhost_listen_port(lws_get_vhost_by_name(context, "default")));
  // Started last, once the context and port it relies on are set.
  service = std::thread([this] { Serve(); });
}

void TLwsTextSocket::Serve() {
  while (!stopping.load()) lws_service(context, 0);
  // The texts sent before the end still go out: each client is let go once
  // it has them all, or when its time is up.
  draining = true;
  // Picks up texts queued after the last wake-up was handled.
  Distribute();
  for (TClient* client : clients) {
    lws_set_timeout(client->connection, PENDING_TIMEOUT_USER_OK,
                    client->frames.empty() ? LWS_TO_KILL_ASYNC : kDrainSeconds);
  }
  // The clock bounds the loop even if a client never finishes closing.
  const auto end = std::chrono::steady_clock::now() + kDrainTime;
  while (!clients.empty() && std::chrono::steady_clock::now() < end) lws_service(context, kNoWait);
}

TLwsTextSocket::~TLwsTextSocket() {
  // Set before the wake-up, so the interrupted loop sees it and ends.
  stopping = true;
  lws_cancel_service(context);
  service.join();
  // Only after the join, since the thread uses the context; callbacks made from here still find
  // the members alive.
  lws_context_destroy(context);
}

void TLwsTextSocket::Send(std::string text) {
  {
    const std::lock_guard lock(queueMutex);
    if (queue.size() >= limits.queuedTexts) return;
    queue.push_back(std::move(text));
  }
  lws_cancel_service(context);
}

int TLwsTextSocket::Callback(lws* connection, lws_callback_reasons reason, void* user, void*, size_t) {
  auto* server = static_cast<TLwsTextSocket*>(lws_context_user(lws_get_context(connection)));
  return server ? server->Handle(connection, reason, static_cast<TClient*>(user)) : 0;
}

int TLwsTextSocket::Handle(lws* connection, lws_callback_reasons reason, TClient* client) {
  switch (reason) {
    case LWS_CALLBACK_HTTP:
      return -1;  // no pages here, only the socket
    case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
      return static_cast<int32_t>(clients.size()) >= limits.clients ? -1 : 0;
    case LWS_CALLBACK_ESTABLISHED:
      // Checked again because several handshakes can pass the filter before one is established:
      // with 7 of 8 places taken, two may get this far.
      if (draining || static_cast<int32_t>(clients.size()) >= limits.clients) return -1;
      Admit(connection, client);
      return 0;
    case LWS_CALLBACK_CLOSED:
      Forget(client);
      return 0;
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
      Distribute();
      return 0;
    case LWS_CALLBACK_SERVER_WRITEABLE:
      return WriteNext(*client);
    default:
      return 0;
  }
}

void TLwsTextSocket::Admit(lws* connection, TClient* client) {
  // The session memory is raw, so the deque and the other members must be constructed in place.
  new (client) TClient{connection};
  clients.push_back(client);
  clientCount = static_cast<int32_t>(clients.size());
}

void TLwsTextSocket::Forget(TClient* client) {
  // A connection refused when established was never constructed or listed, so its memory must not
  // be destroyed as a TClient.
  if (std::erase(clients, client) == 0) return;
  client->~TClient();
  clientCount = static_cast<int32_t>(clients.size());
}

void TLwsTextSocket::Distribute() {
  std::deque<std::string> texts;
  {
    const std::lock_guard lock(queueMutex);
    // Taking the whole queue at once keeps the lock short, so Send does not wait for the
    // distribution.
    texts.swap(queue);
  }
  for (const std::string& text : texts) {
    // One copy of the text serves all clients; the last queue to release it frees it.
    const auto frame = std::make_shared<TFrame>(text);
    for (TClient* client : clients) {
      if (client->dropped) continue;
      client->frames.push_back(frame);
      client->queuedBytes += frame->Size();
      // Exactly the limit is still allowed: at the default, 1048576 bytes may wait and one more
      // drops the client.
      if (client->queuedBytes <= limits.queuedBytes) continue;
      // It stopped reading: let it go rather than wait for it.
      client->dropped = true;
      client->frames.clear();
      ++droppedCount;
      // Closes later from the event loop, so the clients list does not change while it is being
      // walked.
      lws_set_timeout(client->connection, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
    }
  }
  for (TClient* client : clients)
    if (!client->dropped && !client->frames.empty()) lws_callback_on_writable(client->connection);
}

int TLwsTextSocket::WriteNext(TClient& client) {
  if (client.dropped) return -1;
  if (client.frames.empty()) return 0;
  // This reference keeps the bytes alive through the write, after the queue has let go of them.
  const TFramePointer frame = client.frames.front();
  client.frames.pop_front();
  client.queuedBytes -= frame->Size();
  if (lws_write(client.connection, frame->bytes.data() + LWS_PRE, frame->Size(), LWS_WRITE_TEXT) < 0)
    return -1;
  // One frame goes out per callback, so another is requested while frames remain. When draining, a
  // partly sent frame also has to leave before the client is closed.
  if (!client.frames.empty() || (draining && lws_partial_buffered(client.connection)))
    lws_callback_on_writable(client.connection);
  else if (draining)
    lws_set_timeout(client.connection, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
  return 0;
}

}  // namespace

std::unique_ptr<TTextSocket> TTextSocket::Open(uint16_t port, TTextSocketLimits limits) {
  return std::make_unique<TLwsTextSocket>(port, limits);
}

}  // namespace platform
