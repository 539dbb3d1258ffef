#pragma once
// The store backends every behaviour suite runs against. A backend names one
// database; each open() is a new connection to it, as a restarted or a
// second service instance would make.

#include <gtest/gtest.h>

#include <memory>

#include "store/sqlite/SqliteStore.h"
#include "support/TempDir.h"

namespace quillmere::service::testing {

class SqliteBackend {
public:
  static constexpr const char* kName = "Sqlite";
  [[nodiscard]] std::unique_ptr<Store> open() const {
    return std::make_unique<SqliteStore>((dir_.path / "quillmere.db").string());
  }

private:
  TempDir dir_;
};

using StoreBackends = ::testing::Types<SqliteBackend>;

// Names the backend in test names: StoreBehaviour/Sqlite.
struct BackendName {
  template <typename Backend> static std::string GetName(int) { return Backend::kName; }
};

} // namespace quillmere::service::testing
