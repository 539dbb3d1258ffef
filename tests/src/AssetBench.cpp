// Prints how long one lookup of the script bundle takes (probe, key comparison, Brotli decode),
// the largest entry and the one every document load asks for.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "src/assets/AssetStore.h"
#include "tests/support/EmbeddedAssetKeys.h"

int main() {
  const auto& store = quillmere::AssetStore::embedded();
  const auto keys = quillmere::testing::embeddedAssetKeys();
  const auto script = std::find_if(keys.begin(), keys.end(), [](std::string_view key) {
    return key.starts_with("/assets/") && key.ends_with(".js");
  });
  if (script == keys.end()) {
    std::fprintf(stderr, "no script bundle in the store\n");
    return 1;
  }

  constexpr int kRounds = 200;
  std::vector<double> micros;
  std::size_t size = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const auto bytes = store.lookup(*script);
    const auto stop = std::chrono::steady_clock::now();
    size = bytes ? bytes->size() : 0;
    micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
  }
  std::sort(micros.begin(), micros.end());
  std::printf("%.*s: %zu bytes, lookup+decode over %d rounds: min %.1f us, median %.1f us, max %.1f us\n",
              static_cast<int>(script->size()), script->data(), size, kRounds, micros.front(),
              micros[micros.size() / 2], micros.back());
  return 0;
}
