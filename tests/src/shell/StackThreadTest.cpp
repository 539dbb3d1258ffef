#include "src/shell/StackThread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <limits>

namespace quillmere {
namespace {

std::size_t ownStackSize() {
  pthread_attr_t attributes;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  return size;
}

TEST(StackThread, RunsTheBodyOnAThreadWithTheRequestedStack) {
  // Larger than any default (8 MiB from the usual ulimit, 32 MiB without one) and not a round size.
  constexpr std::size_t kRequested = std::size_t{48} * 1024 * 1024 + 12 * 4096;
  std::size_t seen = 0;
  pthread_t runner{};
  {
    StackThread thread(kRequested, "context-create", [&] {
      seen = ownStackSize();
      runner = pthread_self();
    });
  } // joined here
  EXPECT_GE(seen, kRequested);
  EXPECT_LT(seen, kRequested + std::size_t{1024} * 1024) << "about the size asked for";
  EXPECT_EQ(pthread_equal(runner, pthread_self()), 0);
}

TEST(StackThread, ReportsAThreadTheSystemRefuses) {
  // More stack than any address space holds.
  const auto impossible = std::numeric_limits<std::size_t>::max() / 2;
  bool ran = false;
  EXPECT_THROW(StackThread(impossible, "too-big", [&] { ran = true; }), ThreadStartError);
  EXPECT_FALSE(ran);
}

} // namespace
} // namespace quillmere
