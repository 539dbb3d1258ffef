#include "model/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "model/Clock.h"

namespace quillmere::service {

void logLine(std::string_view text) {
  static std::mutex mutex;
  const std::string stamp = isoUtc(SystemClock().now());
  const std::scoped_lock lock(mutex);
  std::fprintf(stderr, "%s %.*s\n", stamp.c_str(), static_cast<int>(text.size()), text.data());
}

} // namespace quillmere::service
