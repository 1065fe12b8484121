// A bare Xlib program to compare the window figures with, below any toolkit: one
// 960 x 600 window, one present, then it blocks in XNextEvent; each key going down
// recolours the whole window and presents it.
//
// A present is what SDL's window surface does on X11: the picture in shared memory
// (MIT-SHM; a plain XPutImage where the server lacks it) put into the window, then
// XSync, so that it has returned once the X server holds the picture.
//
// Standard output, times in milliseconds on CLOCK_MONOTONIC (Python's time.monotonic),
// as bench/bare_sdl writes them:
//   first <time the first present returned>
//   key <key-down event taken> <present issued> <present returned>
// Runs until it gets SIGTERM or its window is closed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int windowWidth = 960;
constexpr int windowHeight = 600;

double monotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class BareWindow {
 public:
  bool open() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return false;
    const int screen = DefaultScreen(display_);
    visual_ = DefaultVisual(display_, screen);
    depth_ = DefaultDepth(display_, screen);
    if (depth_ != 24 && depth_ != 32) return false;  // 32-bit pixels below
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, windowWidth, windowHeight, 0,
                                  BlackPixel(display_, screen), BlackPixel(display_, screen));
    XStoreName(display_, window_, "bare xlib");
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);
    XSelectInput(display_, window_, KeyPressMask | ExposureMask);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    if (!createImage()) return false;
    XMapWindow(display_, window_);
    XEvent event;
    do {
      XNextEvent(display_, &event);
    } while (event.type != Expose);
    return true;
  }

  void present(std::uint8_t grey) {
    auto* pixels = reinterpret_cast<std::uint32_t*>(image_->data);
    const std::uint32_t value = grey * 0x010101u;
    std::fill(pixels, pixels + static_cast<std::size_t>(image_->bytes_per_line / 4) * windowHeight, value);
    if (shared_) {
      XShmPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, windowWidth, windowHeight, False);
    } else {
      XPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, windowWidth, windowHeight);
    }
    XSync(display_, False);
  }

  // The next event of the window: true for a key going down, false for anything
  // else; `closed` when the window manager asks to close it.
  bool nextKeyDown(bool& closed) {
    XEvent event;
    XNextEvent(display_, &event);
    closed = event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_;
    return event.type == KeyPress;
  }

 private:
  bool createImage() {
    if (XShmQueryExtension(display_)) {
      image_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &segment_,
                               windowWidth, windowHeight);
      if (image_ != nullptr) {
        segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * windowHeight,
                                IPC_CREAT | 0600);
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        shared_ = segment_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display_, &segment_);
        XSync(display_, False);
        shmctl(segment_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        if (shared_) return true;
      }
    }
    plain_.resize(static_cast<std::size_t>(windowWidth) * windowHeight);
    image_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                          reinterpret_cast<char*>(plain_.data()), windowWidth, windowHeight, 32, 0);
    return image_ != nullptr;
  }

  Display* display_ = nullptr;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Window window_ = 0;
  GC gc_ = nullptr;
  Atom deleteWindow_ = 0;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  std::vector<std::uint32_t> plain_;
};

}  // namespace

int main() {
  BareWindow window;
  if (!window.open()) return 1;
  std::uint8_t grey = 0x55;
  window.present(grey);
  std::printf("first %.3f\n", monotonicMs());
  std::fflush(stdout);
  for (;;) {
    bool closed = false;
    const bool keyDown = window.nextKeyDown(closed);
    if (closed) break;
    if (!keyDown) continue;
    const double taken = monotonicMs();
    grey = static_cast<std::uint8_t>(grey ^ 0x30);
    window.present(grey);
    std::printf("key %.3f %.3f %.3f\n", taken, taken, monotonicMs());
    std::fflush(stdout);
  }
  return 0;
}
