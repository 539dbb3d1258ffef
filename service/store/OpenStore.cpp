#include "store/OpenStore.h"

#include "store/postgres/PostgresStore.h"
#include "store/sqlite/SqliteStore.h"

namespace quillmere::service {

bool namesPostgres(const std::string& setting) {
  return setting.starts_with("postgresql://") || setting.starts_with("postgres://");
}

std::unique_ptr<Store> openStore(const std::string& setting) {
  if (namesPostgres(setting)) return std::make_unique<PostgresStore>(setting);
  return std::make_unique<SqliteStore>(setting);
}

} // namespace quillmere::service
