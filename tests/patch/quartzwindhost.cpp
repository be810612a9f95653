// A program that links the companion library, for its tests:
//   quartzwindhost add A B          prints AddNumbers(A, B)
//   quartzwindhost idle MS          shows no window, lives MS milliseconds
//   quartzwindhost window MS UNITS  shows a window whose caption is UNITS
//                                   letters "x" for MS milliseconds
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

extern "C" int32_t AddNumbers(int32_t a, int32_t b);

namespace {

int ShowWindow(int milliseconds, size_t captionUnits) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
  const std::string caption(captionUnits, 'x');
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(caption.data()), static_cast<int>(caption.size()));
  const auto pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapWindow(display, window);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  XCloseDisplay(display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "add" && argc == 4) {
    std::printf("%d\n", AddNumbers(std::atoi(argv[2]), std::atoi(argv[3])));
    return 0;
  }
  if (mode == "idle" && argc == 3) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  if (mode == "window" && argc == 4)
    return ShowWindow(std::atoi(argv[2]), std::strtoul(argv[3], nullptr, 10));
  std::fprintf(stderr, "usage: quartzwindhost add A B | idle MS | window MS UNITS\n");
  return 2;
}
