#pragma once

#include <stdexcept>

namespace quillmere::service {

// Riot could not give an answer the fetch can use. The message is short and
// written for the person waiting: it becomes the failed job's text.
class RiotFailure : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The service is stopping; the job goes back to the queue.
class FetchStopped : public std::runtime_error {
public:
  FetchStopped() : std::runtime_error("stopping") {}
};

} // namespace quillmere::service
