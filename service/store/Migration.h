#pragma once
// A versioned schema step. Each backend keeps its own ordered list; a
// database records the versions it has applied and runs only the newer ones.

#include <string_view>

namespace quillmere::service {

struct Migration {
  int version = 0;
  std::string_view sql;
};

} // namespace quillmere::service
