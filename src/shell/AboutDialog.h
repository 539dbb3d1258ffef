#pragma once
// The About window: name, version, licence, homepage, the works compiled into
// the app, and the notice Riot Games asks of products that use its API.

#include "src/shell/AppContext.h"

#include <gtk/gtk.h>

#include <string_view>

namespace quillmere {

inline constexpr std::string_view kRiotNotice =
    "Quillmere isn't endorsed by Riot Games and doesn't reflect the views or opinions of Riot Games or "
    "anyone officially involved in producing or managing Riot Games properties. Riot Games, and all "
    "associated properties are trademarks or registered trademarks of Riot Games, Inc.";

// Shows the About window over `parent`, or brings the one already open to the front.
void showAboutDialog(GtkWindow* parent, const AppContext& context);

} // namespace quillmere
