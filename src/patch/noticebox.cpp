/*
 * Puts up a small fixed-size dialog with Xlib and Xft and waits until it is dismissed or the stop
 * is signalled. RunNoticeThread sleeps first, then opens the display connection that the box
 * borrows for its whole life. Show has to come before Run, because it creates the window and the
 * drawing resources. Run then feeds events to Handle, which paints on exposure and reports a
 * dismissal.
 */
#include "noticebox.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

namespace quartzwind {

namespace {

constexpr std::chrono::milliseconds kNoticeDelay{1500};
// How often the event wait looks at the stop signal when it has no
// descriptor to wait on.
constexpr int kPollMs = 100;
constexpr int kWidth = 300;
constexpr int kHeight = 120;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;
constexpr int kMargin = 16;
constexpr const char* kFont = "WenQuanYi Micro Hei,Noto Sans CJK SC,sans-serif:lang=zh-cn:pixelsize=15";

// Borrows the display but owns the window and the Xft resources. These start out empty, so
// destroying a box that was never shown releases nothing.
class TNoticeBox {
public:
  explicit TNoticeBox(Display* display) : display(display), screen(DefaultScreen(display)) {}
  // Releases only what was obtained, the draw before the window it draws on. The colour needs a
  // flag because an XftColor has no empty value to test.
  ~TNoticeBox() {
    if (font) XftFontClose(display, font);
    if (draw) XftDrawDestroy(draw);
    if (colourReady) XftColorFree(display, Visual(), Colormap(), &black);
    if (window) XDestroyWindow(display, window);
  }
  TNoticeBox(const TNoticeBox&) = delete;
  TNoticeBox& operator=(const TNoticeBox&) = delete;

  void Show();
  // Returns when the player dismisses the box or stop is signalled.
  void Run(TStopSignal& stop);

private:
  ::Visual* Visual() const { return DefaultVisual(display, screen); }
  ::Colormap Colormap() const { return DefaultColormap(display, screen); }
  Atom AtomNamed(const char* name) const { return XInternAtom(display, name, False); }
  void SetProperties();
  void Paint();
  bool OnButton(int x, int y) const;
  // True when the event dismisses the box.
  bool Handle(const XEvent& event);

  Display* display;
  int screen;
  Window window = 0;
  Atom deleteWindow = 0;
  XftFont* font = nullptr;
  XftDraw* draw = nullptr;
  XftColor black{};
  bool colourReady = false;
};

void TNoticeBox::Show() {
  const int x = (DisplayWidth(display, screen) - kWidth) / 2;
  const int y = (DisplayHeight(display, screen) - kHeight) / 2;
  window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, kWidth, kHeight, 1,
                               BlackPixel(display, screen), WhitePixel(display, screen));
  SetProperties();
  // Events are selected before the window is mapped; otherwise the first Expose could be missed
  // and the box left blank.
  XSelectInput(display, window, ExposureMask | ButtonPressMask | KeyPressMask);
  font = XftFontOpenName(display, screen, kFont);
  draw = XftDrawCreate(display, window, Visual(), Colormap());
  colourReady = XftColorAllocName(display, Visual(), Colormap(), "black", &black);
  XMapRaised(display, window);
  XFlush(display);
}

// The caption, the process id, a dialog that stays above other windows and
// closes through the window manager's close button.
void TNoticeBox::SetProperties() {
  const Atom utf8 = AtomNamed("UTF8_STRING");
  const auto captionLength = static_cast<int>(std::strlen(kNoticeCaption));
  const auto* caption = reinterpret_cast<const unsigned char*>(kNoticeCaption);
  XChangeProperty(display, window, AtomNamed("_NET_WM_NAME"), utf8, 8, PropModeReplace, caption,
                  captionLength);
  XChangeProperty(display, window, XA_WM_NAME, utf8, 8, PropModeReplace, caption, captionLength);
  // Xlib reads format 32 data as an array of long, even where long has 64 bits, so the process id
  // is widened before its address is passed.
  const auto pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, window, AtomNamed("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  const Atom dialog = AtomNamed("_NET_WM_WINDOW_TYPE_DIALOG");
  XChangeProperty(display, window, AtomNamed("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialog), 1);
  const Atom above = AtomNamed("_NET_WM_STATE_ABOVE");
  XChangeProperty(display, window, AtomNamed("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&above), 1);
  deleteWindow = AtomNamed("WM_DELETE_WINDOW");
  XSetWMProtocols(display, window, &deleteWindow, 1);
}

void TNoticeBox::Paint() {
  if (!font || !draw || !colourReady) return;
  XClearWindow(display, window);
  const auto text = reinterpret_cast<const FcChar8*>(kNoticeText);
  XftDrawStringUtf8(draw, &black, font, kMargin, kMargin + font->ascent, text,
                    static_cast<int>(std::strlen(kNoticeText)));
  // The button's corner is at (110, 76): centred across and one margin above the bottom edge.
  // OnButton repeats this arithmetic, so both must change together.
  const int left = (kWidth - kButtonWidth) / 2;
  const int top = kHeight - kMargin - kButtonHeight;
  XDrawRectangle(display, window, DefaultGC(display, screen), left, top, kButtonWidth, kButtonHeight);
  XGlyphInfo extent{};
  const auto label = reinterpret_cast<const FcChar8*>(kNoticeButton);
  const auto labelLength = static_cast<int>(std::strlen(kNoticeButton));
  XftTextExtentsUtf8(display, font, label, labelLength, &extent);
  // Xft places text by its baseline. With an ascent of 14 and a descent of 4 the baseline is 76 +
  // 38 / 2 = 95, so the label spans 81 to 99 around the button's middle at 90.
  XftDrawStringUtf8(draw, &black, font, left + (kButtonWidth - extent.xOff) / 2,
                    top + (kButtonHeight + font->ascent - font->descent) / 2, label, labelLength);
  XFlush(display);
}

bool TNoticeBox::OnButton(int x, int y) const {
  const int left = (kWidth - kButtonWidth) / 2;
  const int top = kHeight - kMargin - kButtonHeight;
  return x >= left && x < left + kButtonWidth && y >= top && y < top + kButtonHeight;
}

bool TNoticeBox::Handle(const XEvent& event) {
  switch (event.type) {
    case Expose:
      // One exposure can arrive as several events; count is 0 on the last, so the box is painted
      // once for the series.
      if (event.xexpose.count == 0) Paint();
      return false;
    case ButtonPress:
      return OnButton(event.xbutton.x, event.xbutton.y);
    case KeyPress: {
      // Index 0 gives the key's unshifted symbol, so held modifiers do not change the match.
      const KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0);
      return key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
    }
    case ClientMessage:
      return static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow;
    default:
      return false;
  }
}

// Waits for the box's events or the stop, sleeping in between: a box left
// open costs no wake-ups.
void TNoticeBox::Run(TStopSignal& stop) {
  pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {stop.WakeDescriptor(), POLLIN, 0}};
  // Without a wake descriptor only the connection is polled, and the timeout brings the loop back
  // to check Stopped.
  const nfds_t count = stop.WakeDescriptor() >= 0 ? 2 : 1;
  while (!stop.Stopped()) {
    // Xlib may already have read events into its own queue, where poll cannot see them. The queue
    // is emptied before sleeping, or such an event would wait for the next traffic.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (Handle(event)) return;
    }
    if (poll(waits, count, count == 2 ? -1 : kPollMs) < 0) return;
  }
}

}  // namespace

void RunNoticeThread(TStopSignal& stop) {
  if (!stop.SleepFor(kNoticeDelay)) return;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  {
    // The inner block ends the box's life before XCloseDisplay, since its destructor still uses
    // the connection.
    TNoticeBox box(display);
    box.Show();
    box.Run(stop);
  }
  XCloseDisplay(display);
}

}  // namespace quartzwind
