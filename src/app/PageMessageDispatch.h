#pragma once
// What each message of the page asks of the main screen, the same in every
// shell. Messages are untrusted input: anything unknown is ignored.

#include <string_view>

namespace quillmere {

class MainScreen;

enum class PageMessageKind { Ignored, Ready, Other };

// Parses the message and runs the screen's handler it names.
PageMessageKind dispatchPageMessage(std::string_view text, MainScreen& screen);

} // namespace quillmere
