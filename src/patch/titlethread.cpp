#include "titlethread.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "titlesuffix.h"

namespace quartzwind {

namespace {

constexpr int kSearches = 3;
constexpr int kSearchPauseMs = 800;
constexpr int kSearchPauseSpreadMs = 700;
constexpr std::chrono::milliseconds kTitleDelay{2000};
// Property reads ask for at most this many 32-bit units.
constexpr uint32_t kPropertyLongs = 1 << 16;

// xcb replies are malloc'ed; errors come back per request, so a window that
// vanishes midway is just a failed read, never a process-wide error handler.
template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
TReply<T> Reply(T* reply) {
  return TReply<T>(reply, &std::free);
}

class TConnection {
public:
  TConnection() : connection(xcb_connect(nullptr, nullptr)) {}
  ~TConnection() { xcb_disconnect(connection); }
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  bool Usable() const { return xcb_connection_has_error(connection) == 0; }
  xcb_connection_t* operator*() const { return connection; }
  xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root; }

  xcb_atom_t Atom(const char* name) const {
    auto reply = Reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }

  // The property's bytes; nothing when the window or the property is gone.
  std::optional<std::string> Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const {
    auto reply = Reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, kPropertyLongs), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(bytes, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
  }

private:
  xcb_connection_t* connection;
};

struct TAtoms {
  explicit TAtoms(const TConnection& x)
      : pid(x.Atom("_NET_WM_PID")),
        name(x.Atom("_NET_WM_NAME")),
        utf8(x.Atom("UTF8_STRING")),
        clients(x.Atom("_NET_CLIENT_LIST")),
        type(x.Atom("_NET_WM_WINDOW_TYPE")),
        normal(x.Atom("_NET_WM_WINDOW_TYPE_NORMAL")) {}
  xcb_atom_t pid, name, utf8, clients, type, normal;
};

std::vector<xcb_window_t> Windows(const std::optional<std::string>& bytes) {
  std::vector<xcb_window_t> windows;
  if (!bytes) return windows;
  windows.resize(bytes->size() / sizeof(xcb_window_t));
  std::memcpy(windows.data(), bytes->data(), windows.size() * sizeof(xcb_window_t));
  return windows;
}

// The top-level windows: the window manager's client list when it keeps one
// (its frames reparent the clients), else the children of the root.
std::vector<xcb_window_t> TopLevelWindows(const TConnection& x, const TAtoms& atoms) {
  std::vector<xcb_window_t> windows = Windows(x.Property(x.Root(), atoms.clients, XCB_ATOM_WINDOW));
  if (!windows.empty()) return windows;
  auto tree = Reply(xcb_query_tree_reply(*x, xcb_query_tree(*x, x.Root()), nullptr));
  if (!tree) return windows;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return {children, children + xcb_query_tree_children_length(tree.get())};
}

// The first 32-bit value of a property (a process id, a window).
std::optional<uint32_t> FirstValue(const std::optional<std::string>& bytes) {
  uint32_t value = 0;
  if (!bytes || bytes->size() < sizeof value) return std::nullopt;
  std::memcpy(&value, bytes->data(), sizeof value);
  return value;
}

// A window of this process that is shown and has no owner. Being transient
// for the root window (SDL sets that) names no owner. Dialogs (the notice
// box among them) are not the main window even without an owner.
bool IsMainWindow(const TConnection& x, const TAtoms& atoms, xcb_window_t window) {
  if (FirstValue(x.Property(window, atoms.pid, XCB_ATOM_CARDINAL)) != static_cast<uint32_t>(getpid()))
    return false;
  const std::optional<uint32_t> type = FirstValue(x.Property(window, atoms.type, XCB_ATOM_ATOM));
  if (type && *type != atoms.normal) return false;
  auto attributes =
      Reply(xcb_get_window_attributes_reply(*x, xcb_get_window_attributes(*x, window), nullptr));
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  const std::optional<uint32_t> owner =
      FirstValue(x.Property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW));
  return !owner || *owner == XCB_WINDOW_NONE || *owner == x.Root();
}

std::optional<xcb_window_t> FindMainWindow(const TConnection& x, const TAtoms& atoms) {
  for (xcb_window_t window : TopLevelWindows(x, atoms)) {
    if (IsMainWindow(x, atoms, window)) return window;
  }
  return std::nullopt;
}

std::chrono::milliseconds SearchPause() {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return std::chrono::milliseconds(kSearchPauseMs + now.count() % kSearchPauseSpreadMs);
}

std::u16string Caption(const TConnection& x, const TAtoms& atoms, xcb_window_t window) {
  std::optional<std::string> text = x.Property(window, atoms.name, atoms.utf8);
  if (!text || text->empty()) text = x.Property(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
  if (!text) return {};
  std::u16string caption = Utf8ToUtf16(*text);
  if (caption.size() > kTitleMaxUnits) caption.resize(kTitleMaxUnits);
  return caption;
}

void SetCaption(const TConnection& x, const TAtoms& atoms, xcb_window_t window, const std::string& utf8) {
  const auto length = static_cast<uint32_t>(utf8.size());
  xcb_change_property(*x, XCB_PROP_MODE_REPLACE, window, atoms.name, atoms.utf8, 8, length, utf8.data());
  xcb_change_property(*x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, atoms.utf8, 8, length,
                      utf8.data());
  xcb_flush(*x);
}

}  // namespace

void RunTitleThread(TStopSignal& stop) {
  const TConnection x;
  if (!x.Usable()) return;
  const TAtoms atoms(x);
  std::optional<xcb_window_t> window;
  for (int search = 0; search < kSearches && !window; ++search) {
    window = FindMainWindow(x, atoms);
    if (!window && !stop.SleepFor(SearchPause())) return;
  }
  if (!window) return;
  const std::u16string caption = Caption(x, atoms, *window);
  if (caption.empty()) return;
  const std::string title = Utf16ToUtf8(SuffixedTitle(caption));
  if (!stop.SleepFor(kTitleDelay)) return;
  SetCaption(x, atoms, *window, title);
  // Waits for the server to take the change before the connection closes.
  free(xcb_get_input_focus_reply(*x, xcb_get_input_focus(*x), nullptr));
}

}  // namespace quartzwind
