#pragma once
// The service as a process of its own, for what only a process can show:
// being killed outright, or stopped by a signal.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace quillmere::service::testing {

class ServiceProcess {
public:
  // Runs the service binary with these arguments, its log going to `log`.
  ServiceProcess(const std::vector<std::string>& arguments, const std::string& log) {
    std::vector<std::string> all{QUILLMERE_SERVICE_BINARY};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~ServiceProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      (void)wait();
    }
  }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  [[nodiscard]] bool started() const { return pid_ > 0; }
  void signal(int number) const { kill(pid_, number); }
  // The exit status once it has ended (or -signal when a signal ended it).
  std::optional<int> wait() {
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return std::nullopt;
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

} // namespace quillmere::service::testing
