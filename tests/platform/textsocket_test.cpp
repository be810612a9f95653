// The reading tools' WebSocket server with clients on plain sockets: it
// listens on the loopback address only, refuses clients beyond its limit,
// and lets a client that stopped reading go instead of waiting for it.
#include "platform/textsocket/textsocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 10s;

// A connection that does the opening handshake and then reads nothing
// unless asked.
class TRawClient {
public:
  explicit TRawClient(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TRawClient() { close(fd); }
  TRawClient(const TRawClient&) = delete;
  TRawClient& operator=(const TRawClient&) = delete;

  // The server's answer to the upgrade request, up to its blank line.
  std::string Handshake() {
    const std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (!connected || send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) return "";
    std::string answer;
    char c = 0;
    while (!answer.ends_with("\r\n\r\n") && recv(fd, &c, 1, 0) == 1) answer += c;
    return answer;
  }

  // Everything the server sends until it closes the connection.
  std::string ReadAll() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) bytes.append(buffer, size_t(n));
    return bytes;
  }

  int fd = socket(AF_INET, SOCK_STREAM, 0);
  bool connected = false;
};

bool Upgraded(const std::string& answer) { return answer.starts_with("HTTP/1.1 101"); }

template <typename T>
bool WaitFor(T condition) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// The kernel's table of TCP sockets names the listening one by its local
// address and port in hexadecimal; 0100007F is 127.0.0.1.
std::string ListeningAddress(uint16_t port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  while (std::getline(table, line)) {
    const size_t local = line.find(": ") + 2;
    const std::string address = line.substr(local, 13);
    if (address.ends_with(wanted) && line.substr(local + 27, 3) == " 0A") return address.substr(0, 8);
  }
  return "";
}

TEST(TextSocket, ListensOnTheLoopbackAddressOnlyAndRefusesAClientBeyondItsLimit) {
  const auto server = platform::TTextSocket::Open(0, {.clients = 1});
  ASSERT_NE(server->Port(), 0);
  EXPECT_EQ(ListeningAddress(server->Port()), "0100007F");

  TRawClient first(server->Port());
  EXPECT_TRUE(Upgraded(first.Handshake()));
  ASSERT_TRUE(WaitFor([&] { return server->Clients() == 1; }));
  TRawClient second(server->Port());
  EXPECT_FALSE(Upgraded(second.Handshake()));
  EXPECT_EQ(server->Clients(), 1);
}

TEST(TextSocket, APortInUseIsSaidByNumber) {
  const auto server = platform::TTextSocket::Open(0);
  try {
    platform::TTextSocket::Open(server->Port());
    FAIL() << "a second server listened on the same port";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("127.0.0.1:" + std::to_string(server->Port())), std::string::npos);
  }
}

// A text sent just before the server closes still reaches its client, as
// one unmasked text frame, and then the connection ends.
TEST(TextSocket, TextsSentBeforeTheEndStillGoOut) {
  auto server = platform::TTextSocket::Open(0);
  TRawClient client(server->Port());
  ASSERT_TRUE(Upgraded(client.Handshake()));
  ASSERT_TRUE(WaitFor([&] { return server->Clients() == 1; }));
  server->Send("星");
  server.reset();
  EXPECT_EQ(client.ReadAll().substr(0, 5), "\x81\x03星");
}

// Texts go out faster than the client takes them: once its queue passes the
// limit it is disconnected, and Send went on returning at once meanwhile.
TEST(TextSocket, AClientThatNeverReadsIsDropped) {
  constexpr size_t kLimit = 64 * 1024;
  const auto server = platform::TTextSocket::Open(0, {.queuedBytes = kLimit});
  TRawClient idle(server->Port());
  ASSERT_TRUE(Upgraded(idle.Handshake()));
  ASSERT_TRUE(WaitFor([&] { return server->Clients() == 1; }));
  const std::string page(kLimit / 4, 'x');
  EXPECT_TRUE(WaitFor([&] {
    server->Send(page);
    return server->Dropped() == 1;
  }));
  EXPECT_TRUE(WaitFor([&] { return server->Clients() == 0; }));
}

}  // namespace
