// Times a program from just before it is spawned until its window shows pixels of a colour,
// read from the X server as a user would see them.
//
//   quillmere-bench-probe locate RRGGBB
//     Prints "x y w h count": the box of the lowest band of screen rows that hold the colour
//     exactly (on the idle screen, the heading below the top bar), or "none".
//   quillmere-bench-probe launch RRGGBB x y w h min-count timeout-ms -- program args...
//     Spawns the program in a process group of its own, polls the box until at least min-count
//     pixels have the colour, prints "paint <ms> pid <pid> spawned <monotonic ms>" (or
//     "timeout pid <pid>"), then keeps
//     the program running until standard input closes, ends its group and prints "stopped".

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

struct ImageFree {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageFree>;

double nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

unsigned long parseColour(const char* hex) {
  return std::strtoul(hex, nullptr, 16) & 0xffffffUL;
}

ImagePtr grab(Display* display, const Box& box) {
  return ImagePtr(XGetImage(display, DefaultRootWindow(display), box.x, box.y, static_cast<unsigned>(box.w),
                            static_cast<unsigned>(box.h), AllPlanes, ZPixmap));
}

bool matches(XImage* image, int x, int y, unsigned long colour) {
  return (XGetPixel(image, x, y) & 0xffffffUL) == colour;
}

int countMatches(XImage* image, const Box& box, unsigned long colour) {
  int count = 0;
  for (int y = 0; y < box.h; ++y)
    for (int x = 0; x < box.w; ++x) count += matches(image, x, y, colour) ? 1 : 0;
  return count;
}

int locate(Display* display, unsigned long colour) {
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  const auto image = grab(display, {0, 0, width, height});
  if (!image) return 1;
  // Rows with the colour, grouped into bands that allow small gaps (between lines of glyphs).
  constexpr int kGap = 3;
  Box best;
  int bestCount = 0;
  Box band;
  int bandCount = 0;
  int lastRow = -1000;
  int left = width, right = -1;
  const auto closeBand = [&] {
    if (bandCount > 0) {
      best = {left, band.y, right - left + 1, band.h};
      bestCount = bandCount;
    }
  };
  for (int y = 0; y < height; ++y) {
    int rowCount = 0, rowLeft = width, rowRight = -1;
    for (int x = 0; x < width; ++x) {
      if (!matches(image.get(), x, y, colour)) continue;
      ++rowCount;
      if (x < rowLeft) rowLeft = x;
      rowRight = x;
    }
    if (rowCount == 0) continue;
    if (y - lastRow > kGap) {
      closeBand();
      band = {0, y, 0, 0};
      bandCount = 0;
      left = width;
      right = -1;
    }
    band.h = y - band.y + 1;
    bandCount += rowCount;
    if (rowLeft < left) left = rowLeft;
    if (rowRight > right) right = rowRight;
    lastRow = y;
  }
  closeBand();
  if (bestCount == 0) {
    std::printf("none\n");
  } else {
    std::printf("%d %d %d %d %d\n", best.x, best.y, best.w, best.h, bestCount);
  }
  return 0;
}

void endGroup(pid_t child) {
  kill(-child, SIGTERM);
  const double deadline = nowMs() + 5000;
  while (nowMs() < deadline) {
    if (waitpid(child, nullptr, WNOHANG) == child) return;
    usleep(20000);
  }
  kill(-child, SIGKILL);
  waitpid(child, nullptr, 0);
}

int launch(Display* display, unsigned long colour, const Box& box, int minCount, double timeoutMs,
           char** program) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

  const double started = nowMs();
  pid_t child = 0;
  if (posix_spawnp(&child, program[0], nullptr, &attributes, program, environ) != 0) {
    std::printf("failed to spawn %s\n", program[0]);
    return 1;
  }
  posix_spawnattr_destroy(&attributes);

  bool painted = false;
  while (nowMs() - started < timeoutMs) {
    if (waitpid(child, nullptr, WNOHANG) == child) {
      std::printf("exited pid %d\n", child);
      return 1;
    }
    const auto image = grab(display, box);
    if (image && countMatches(image.get(), box, colour) >= minCount) {
      std::printf("paint %.1f pid %d spawned %.3f\n", nowMs() - started, child, started);
      painted = true;
      break;
    }
    usleep(1000);
  }
  if (!painted) std::printf("timeout pid %d\n", child);
  std::fflush(stdout);

  // The caller measures what it wants, then closes our standard input.
  char buffer[256];
  while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  endGroup(child);
  std::printf("stopped\n");
  return painted ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  // A box off the screen or a window going away must not end the probe.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  // A busy X server can refuse a connection for a moment.
  Display* display = XOpenDisplay(nullptr);
  for (int attempt = 0; !display && attempt < 50; ++attempt) {
    usleep(100000);
    display = XOpenDisplay(nullptr);
  }
  if (!display) {
    std::fprintf(stderr, "quillmere-bench-probe: cannot open the display\n");
    return 2;
  }
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "locate" && argc == 3) return locate(display, parseColour(argv[2]));
  if (mode == "launch" && argc > 10 && std::string(argv[9]) == "--") {
    const Box box{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])};
    return launch(display, parseColour(argv[2]), box, std::atoi(argv[7]), std::atof(argv[8]), argv + 10);
  }
  std::fprintf(
      stderr,
      "usage: quillmere-bench-probe locate RRGGBB | launch RRGGBB x y w h min timeout -- program...\n");
  return 2;
}
