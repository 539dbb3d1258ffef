#pragma once
// Every failure of the shell is fatal: one line on standard error, then exit.

#include <string_view>

namespace quillmere {

// Status of a process whose application context could not be built.
inline constexpr int kContextFailureStatus = 101;

// One line on standard error, for what the shell survives too.
void writeErrorLine(std::string_view text);

[[noreturn]] void exitWithFatalError(std::string_view message);
[[noreturn]] void exitWithContextFailure(std::string_view detail);

} // namespace quillmere
