#include "src/shell/ContentSecurityPolicy.h"

#ifndef QUILLMERE_CDN_URL
#error "QUILLMERE_CDN_URL must be set by the build"
#endif

namespace quillmere {

std::string_view imageCdnOrigin() {
  return QUILLMERE_CDN_URL;
}

std::string contentSecurityPolicy(std::string_view imageOrigin, FramePolicy frames) {
  const std::string_view framed = frames == FramePolicy::None ? "'none'" : "'self'";
  std::string policy = "default-src 'none'; script-src 'self'; style-src 'self'; "
                       "style-src-attr 'unsafe-inline'; img-src 'self' ";
  policy += imageOrigin;
  policy += "; font-src 'self'; connect-src 'self'; frame-src ";
  policy += framed;
  policy += "; frame-ancestors ";
  policy += framed;
  policy += "; worker-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'";
  return policy;
}

} // namespace quillmere
