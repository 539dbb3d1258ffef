#pragma once

#include "core/MainScreenState.h"
#include "ui/html/Node.h"

namespace quillmere {

// The top bar's search form. `busy` disables the Search button, which also
// blocks a submit by Enter; the input and the select stay editable.
[[nodiscard]] html::Node renderSearchForm(const SearchFormState& form, bool busy);

} // namespace quillmere
