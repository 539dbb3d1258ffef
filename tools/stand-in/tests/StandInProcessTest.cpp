// The quillmere-standin executable: its ready line, its request lines and a
// clean exit on SIGINT and SIGTERM.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A child process with its stdout on a pipe; killed if a test leaves it running.
class StandInProcess {
public:
  // Starts the program on port 0, so that it picks a free port itself. A failure leaves pid_ at -1
  // for started() to report.
  StandInProcess() {
    int fds[2];
    // The flag closes both pipe ends in the child when it starts the program; the copy that dup2
    // makes as its stdout stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    char executable[] = STANDIN_EXECUTABLE;
    char port[] = "0";
    char* argv[] = {executable, port, nullptr};
    if (posix_spawn(&pid_, executable, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With this end still open here, reading would never reach end of file after the child exits.
    close(fds[1]);
    out_ = fds[0];
  }

  ~StandInProcess() {
    // The check matters: kill with a pid of -1 would signal every process the user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  StandInProcess(const StandInProcess&) = delete;
  StandInProcess& operator=(const StandInProcess&) = delete;

  [[nodiscard]] bool started() const { return pid_ > 0; }

  // The next line of stdout, or nothing if none comes within the time.
  std::optional<std::string> readLine(std::chrono::milliseconds within = 10s) {
    // One deadline covers all the reads, so output arriving in small pieces cannot stretch the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (true) {
      if (const auto newline = buffer_.find('\n'); newline != std::string::npos) {
        auto line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{out_, POLLIN, 0};
      // A negative timeout would make poll wait forever, so time that has run out is caught first.
      if (left <= 0ms || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char chunk[512];
      const auto got = read(out_, chunk, sizeof chunk);
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // The exit status once the process has ended, or nothing if it does not end in time.
  std::optional<int> waitForExit(std::chrono::milliseconds within = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // The process is reaped and its pid may be reused, so the destructor must not signal it.
        pid_ = -1;
        // Death by a signal gives 128 plus its number, as in a shell, and so never looks like exit
        // status 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }

  void signal(int number) const { kill(pid_, number); }

private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

class StandInExecutable : public ::testing::TestWithParam<int> {};

TEST_P(StandInExecutable, AnnouncesItselfLogsRequestsAndStopsCleanly) {
  StandInProcess process;
  ASSERT_TRUE(process.started());
  // This line comes after the port is bound, so it tells both that the server is ready and where.
  const auto ready = process.readLine();
  ASSERT_TRUE(ready);
  std::smatch address;
  ASSERT_TRUE(std::regex_match(*ready, address, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")))
      << *ready;

  httplib::Client client("127.0.0.1", std::stoi(address[1]));
  const auto answer = client.Get("/v1/players/euw1/queued%20one/EUW");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 202);
  EXPECT_EQ(process.readLine(), "GET /v1/players/euw1/queued%20one/EUW -> 202");

  process.signal(GetParam());
  EXPECT_EQ(process.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, StandInExecutable, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& signalCase) {
                           // Gives each case a readable name in place of an index.
                           return signalCase.param == SIGINT ? "SIGINT" : "SIGTERM";
                         });

} // namespace
