#pragma once

#include <stdexcept>
#include <string>

namespace quillmere {

// The one error type of the statistics-service client.
class ServiceError : public std::runtime_error {
public:
  ServiceError(std::string code, std::string message, int status)
      : std::runtime_error(message), code_(std::move(code)), message_(std::move(message)), status_(status) {}

  [[nodiscard]] const std::string& code() const noexcept { return code_; }
  [[nodiscard]] const std::string& message() const noexcept { return message_; }
  [[nodiscard]] int status() const noexcept { return status_; }

private:
  std::string code_;
  std::string message_;
  int status_;
};

// The failure of a cancelled pause; never shown to the user.
class AbortError : public std::exception {
public:
  [[nodiscard]] const char* what() const noexcept override { return "Aborted"; }
  [[nodiscard]] static constexpr const char* name() noexcept { return "AbortError"; }
};

} // namespace quillmere
