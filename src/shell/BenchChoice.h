#pragma once
// Bench builds can turn single start-up choices off (QUILLMERE_BENCH_WITHOUT=name,...), so the
// benchmark measures what each one gains in the same rounds. Every other build keeps them all.

#include <cstdlib>
#include <string_view>

namespace quillmere {

[[nodiscard]] inline bool keepsChoice([[maybe_unused]] std::string_view name) {
#ifdef QUILLMERE_BENCH
  const char* off = std::getenv("QUILLMERE_BENCH_WITHOUT");
  return off == nullptr || std::string_view(off).find(name) == std::string_view::npos;
#else
  return true;
#endif
}

} // namespace quillmere
