/*
 * Builds the search form purely from the state and busy flag passed in, so typed text, chosen
 * region and validation message survive a redraw only through that state. The element ids and the
 * form class come from the page contract constants, which also tie each label to its control.
 */
#include "ui/views/SearchFormView.h"

#include <string>
#include <vector>

#include "core/SearchForm.h"
#include "ui/PageContract.h"

namespace quillmere {

using html::attributeIf;
using html::el;
using html::flag;
using html::Node;
using html::when;

namespace {

// Shared by the input's aria-describedby and the message's id, which must match for assistive
// technology to link them.
constexpr const char* kErrorId = "search-error";

Node regionSelect(const std::string& selectedRegion) {
  std::vector<Node> options;
  options.reserve(kRegions.size());
  for (const Region& region : kRegions) {
    // If the selected region equals no listed value, no option is marked and the browser falls
    // back to its default choice, normally the first.
    options.push_back(
        el("option", {{"value", std::string{region.value}}, flag("selected", region.value == selectedRegion)},
           region.label));
  }
  return el("select", {{"id", page::kRegionSelect}, {"class", "search-region"}}, std::move(options));
}

} // namespace

Node renderSearchForm(const SearchFormState& form, bool busy) {
  const bool invalid = form.validationMessage.has_value();
  // novalidate turns off the browser's own checks on submit, leaving validationMessage as the
  // source of error text.
  return el("form", {{"class", page::kSearchFormClass}, flag("novalidate", true)},
            el("div", {{"class", "search-field"}},
               el("label", {{"class", "visually-hidden"}, {"for", page::kRiotIdInput}}, "Riot ID"),
               el("input", {{"type", "text"},
                            {"id", page::kRiotIdInput},
                            {"class", "search-input"},
                            {"placeholder", "Search a Riot ID, e.g. Vorin#KR1"},
                            {"autocomplete", "off"},
                            {"spellcheck", "false"},
                            {"value", form.text},
                            {"aria-invalid", invalid ? "true" : "false"},
                            attributeIf(invalid, "aria-describedby", kErrorId)}),
               el("label", {{"class", "visually-hidden"}, {"for", page::kRegionSelect}}, "Region"),
               regionSelect(form.region)),
            el("button", {{"class", "button button-primary"}, {"type", "submit"}, flag("disabled", busy)},
               "Search"),
            when(invalid, [&] {
              // The dereference is valid only because this branch depends on invalid, which is
              // true exactly when the message exists.
              return el("p", {{"id", kErrorId}, {"class", "search-error"}, {"role", "alert"}},
                        *form.validationMessage);
            }));
}

} // namespace quillmere
