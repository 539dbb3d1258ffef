#include "ui/views/RankEmblemView.h"

#include <string>

#include "ui/PageContract.h"
#include "ui/PageMessage.h"

namespace quillmere {

using html::el;
using html::Node;

namespace {

// The first character, whole even when the service sends a tier beyond ASCII.
std::string initial(std::string_view word) {
  if (word.empty()) return {};
  const auto lead = static_cast<unsigned char>(word.front());
  const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::string(word.substr(0, length));
}

} // namespace

Node renderRankEmblem(const RankEmblemInputs& in) {
  const std::string word = tierWord(in.tier);
  const std::string label = word + " emblem";
  const std::string size = std::to_string(in.size);
  if (in.failed) {
    return el("span",
              {{"class", "rank-emblem rank-emblem-fallback"},
               {"style", "width: " + size + "px; height: " + size + "px"},
               {"role", "img"},
               {"aria-label", label}},
              initial(word));
  }
  return el("img", {{"class", "rank-emblem"},
                    {"src", "/ranks/" + tierKey(in.tier) + ".png"},
                    {"alt", label},
                    {"width", size},
                    {"height", size},
                    {page::kEmblemAttribute, std::string(page::emblemQueueKey(in.queue))}});
}

} // namespace quillmere
