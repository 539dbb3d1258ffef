#pragma once
// Listening sockets the HTTP front end does not open itself as TCP: a Unix
// socket for one user, and those a service manager hands over.

#include <string>
#include <vector>

namespace quillmere::service {

// The descriptors passed by socket activation (3, 4, ...) when LISTEN_PID
// names this process; none otherwise. Clears the variables, so that nothing
// this process starts takes them for its own.
[[nodiscard]] std::vector<int> activationSockets();

// A listening Unix socket at `path`: a missing folder is made (0700), a stale
// socket left by an earlier run is removed, the socket is 0600. Throws
// std::runtime_error saying what failed.
[[nodiscard]] int listenOnUnixSocket(const std::string& path);

} // namespace quillmere::service
