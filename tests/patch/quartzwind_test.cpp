// The companion library in real processes: the program and a small host that
// links it. Window cases run under a virtual X server and look at the
// processes' windows from this process's own connection.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/tempdir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

const std::string kSuffix = " - by Quartzwind 免费分享";

// A child process this test started; killed and reaped with the object.
class TChild {
public:
  explicit TChild(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
  }
  ~TChild() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  // The exit code once the process ended by itself; -1 otherwise.
  int Wait() {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid = -1;
};

struct TWindowInfo {
  std::string caption;
  bool dialog = false;
};

// The mapped top-level windows of a process, seen from outside.
class TXProbe {
public:
  TXProbe() : x(xcb_connect(nullptr, nullptr)) {}
  ~TXProbe() { xcb_disconnect(x); }

  std::vector<TWindowInfo> WindowsOf(pid_t pid) {
    std::vector<TWindowInfo> found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    if (!tree) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      const xcb_window_t window = children[i];
      const std::optional<std::string> owner = Property(window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
      uint32_t ownerPid = 0;
      if (!owner || owner->size() < 4) continue;
      std::memcpy(&ownerPid, owner->data(), 4);
      if (ownerPid != static_cast<uint32_t>(pid) || !Mapped(window)) continue;
      TWindowInfo info;
      info.caption = Property(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING")).value_or("");
      info.dialog = Property(window, Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM) ==
                    std::string(reinterpret_cast<const char*>(&dialogType), 4);
      found.push_back(info);
    }
    std::free(tree);
    return found;
  }

  // Polls until some window of the process has a caption ending with the
  // suffix, or the time is up; returns that caption.
  std::optional<std::string> WaitForSuffix(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      for (const TWindowInfo& window : WindowsOf(pid)) {
        if (window.caption.ends_with(kSuffix)) return window.caption;
      }
      std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
  }

private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
  }
  std::optional<std::string> Property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, name, type, 0, 4096), nullptr);
    std::optional<std::string> value;
    if (reply && reply->type != XCB_ATOM_NONE) {
      value.emplace(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return value;
  }
  bool Mapped(xcb_window_t window) {
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr);
    const bool mapped = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return mapped;
  }

  xcb_connection_t* x;
  const xcb_atom_t dialogType = Atom("_NET_WM_WINDOW_TYPE_DIALOG");
};

std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  pclose(pipe);
  return text;
}

class QuartzwindTest : public ::testing::Test {
protected:
  void RequireDisplay() {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  }

  // A game whose story counts in GLO[1].
  std::filesystem::path MakeGame() {
    const auto source = dir.path / "start.txt";
    testsupport::WriteText(source, ".unique 1\nloop: set GLO[1], +=, 1\n      wait 0.1\n      jump @loop\n");
    const auto game = dir.path / "game";
    std::filesystem::create_directories(game / "misc" / "script");
    const std::string command = "'" ORVSCRIPT_PROGRAM "' asm '" + source.string() + "' -o '" +
                                (game / "misc" / "script" / "start.ocb").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return game;
  }

  // The program's folders point into the test's folder.
  void UseTestFolders() {
    setenv("XDG_DATA_HOME", (dir.path / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir.path / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
  }

  testsupport::TTempDir dir;
};

TEST_F(QuartzwindTest, AddNumbersIsTheLibrarysExport) {
  EXPECT_EQ(Output("'" QUARTZWIND_HOST "' add 2 3"), "5\n");
  EXPECT_EQ(Output("'" QUARTZWIND_HOST "' add -7 3"), "-4\n");
  // The program names the library, so the system loader maps it.
  EXPECT_NE(Output("readelf -d '" ORV_PROGRAM "'").find("[libquartzwind.so]"), std::string::npos);
}

TEST_F(QuartzwindTest, ProgramWindowCaptionGainsTheSuffix) {
  RequireDisplay();
  UseTestFolders();
  TChild orv({ORV_PROGRAM, MakeGame().string()});
  ASSERT_GT(orv.pid, 0);
  TXProbe probe;
  const std::optional<std::string> caption = probe.WaitForSuffix(orv.pid, 6s);
  ASSERT_TRUE(caption.has_value()) << "the program's caption never changed";
  EXPECT_EQ(*caption, "ペロナリ -灯りの部屋-" + kSuffix);
}

TEST_F(QuartzwindTest, LongCaptionFillsTheTitleBuffer) {
  RequireDisplay();
  // 490 units and the 21 of the suffix make the 511 the buffer holds; the
  // cuts beyond that are covered by the caption arithmetic's own tests.
  TChild host({QUARTZWIND_HOST, "window", "8000", "490"});
  TXProbe probe;
  const std::optional<std::string> caption = probe.WaitForSuffix(host.pid, 6s);
  ASSERT_TRUE(caption.has_value());
  EXPECT_EQ(*caption, std::string(490, 'x') + kSuffix);
}

TEST_F(QuartzwindTest, ProcessWithoutWindowShowsOnlyTheNotice) {
  RequireDisplay();
  TChild host({QUARTZWIND_HOST, "idle", "8000"});
  TXProbe probe;
  std::this_thread::sleep_for(1000ms);
  EXPECT_TRUE(probe.WindowsOf(host.pid).empty()) << "the notice waits 1.5 s";
  // Past the last search (3 s at most) and the title delay after it.
  std::this_thread::sleep_for(5500ms);
  const std::vector<TWindowInfo> windows = probe.WindowsOf(host.pid);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].caption, "提示");
  EXPECT_TRUE(windows[0].dialog);
}

TEST_F(QuartzwindTest, ProgramPlaysWhenTheLibraryHasNoDisplay) {
  UseTestFolders();
  const std::string game = MakeGame().string();
  const auto dump = dir.path / "dump.txt";
  for (const char* display : {"", ":99999"}) {
    std::filesystem::remove(dump);
    const std::string command = std::string(*display ? "DISPLAY=" : "env -u DISPLAY") + display +
                                " '" ORV_PROGRAM "' --headless --frames 10 --dump 9:" + dump.string() + " '" +
                                game + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << display;
    EXPECT_NE(testsupport::ReadText(dump).find("GLO[1]=5"), std::string::npos) << display;
  }
}

}  // namespace
