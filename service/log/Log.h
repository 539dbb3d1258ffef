#pragma once
// One JSON object per line on standard error: {"time", "level", "message"},
// for journald and log shippers alike; under systemd each line starts with
// its syslog priority, such as <4> for a warning, for the journal. Callers never pass the API key or a
// request's headers; should a key still reach a message (an error text that
// quotes it), the secret named here is blotted out first.

#include <string>
#include <string_view>

namespace quillmere::service {

enum class LogLevel { info, warning, error };

void logLine(std::string_view text, LogLevel level = LogLevel::info);

// For a warning that may repeat many times a second (a database away,
// polled by every worker): the same text goes out at most once in ten
// seconds, the next one saying how many were left out.
void logRepeating(std::string_view text, LogLevel level = LogLevel::warning);

// The text every later line hides (the API key); empty hides nothing.
void hideInLogs(std::string secret);

// "<6>", "<4>" or "<3>": the priority the journal reads off a line's start.
[[nodiscard]] std::string_view priorityPrefix(LogLevel level);

// The line as written, without its newline and priority: for tests.
[[nodiscard]] std::string logRecord(std::string_view time, std::string_view text, LogLevel level);

} // namespace quillmere::service
