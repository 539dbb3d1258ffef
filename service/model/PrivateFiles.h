#pragma once
// What keeping a user's files private takes on POSIX: descriptors closed
// however a function ends, and folders only their owner may enter.

#include <filesystem>
#include <utility>

namespace quillmere::service {

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  // Hands the descriptor over: it is no longer closed here.
  [[nodiscard]] int release() { return std::exchange(fd_, -1); }

private:
  int fd_;
};

// Makes the folder and any missing parents, each 0700; folders already there
// keep their mode. Throws std::system_error saying which one failed.
void makePrivateFolders(const std::filesystem::path& folder);

} // namespace quillmere::service
