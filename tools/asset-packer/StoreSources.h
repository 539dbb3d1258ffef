#pragma once

#include <string>
#include <vector>

#include "InputFiles.h"

namespace quillmere::packer {

// The two generated sources of the embedded asset store: the gperf input that becomes the
// perfect-hash lookup, and the C++ source with the Brotli streams, the key list and the digest
// of the script bundle. Both implement src/assets/EmbeddedAssetTable.h.
struct StoreSources {
  std::string gperfInput;
  std::string dataSource;
};

// Throws std::runtime_error unless the files hold exactly one script (.js) or a name cannot be
// compiled in.
[[nodiscard]] StoreSources makeStoreSources(const std::vector<InputFile>& files);

} // namespace quillmere::packer
