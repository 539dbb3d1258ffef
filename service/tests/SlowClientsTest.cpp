// Slow clients cost no service: while slowhttptest holds 50 connections from
// one address, dribbling a header line every 4 s, another address is still
// answered within 100 ms, every time.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "support/RawConnection.h"
#include "support/RiotWorld.h"
#include "support/RunningService.h"
#include "support/TempDir.h"

extern char** environ;

namespace quillmere::service {
namespace {

using namespace std::chrono_literals;

constexpr const char* kKey = "RGAPI-slow-clients-test-key";
constexpr int kSlowConnections = 50;
constexpr const char* kSlowConnectionsText = "50";
constexpr auto kProbeBudget = 100ms;
constexpr auto kProbing = 7s;

// slowhttptest's slow-headers attack, its report on a pipe.
class SlowHeaders {
public:
  explicit SlowHeaders(int port) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    // Line-buffered: its report on a pipe would otherwise come in blocks.
    std::vector<std::string> args{"stdbuf",
                                  "-oL",
                                  "--",
                                  "slowhttptest",
                                  "-H",
                                  "-u",
                                  "http://127.0.0.1:" + std::to_string(port) + "/health"};
    for (const char* option : {"-c", kSlowConnectionsText, "-i", "4", "-r", "50", "-l", "20"})
      args.emplace_back(option);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, "stdbuf", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    output_ = ends[0];
    fcntl(output_, F_SETFL, O_NONBLOCK);
    if (spawned != 0) throw std::runtime_error("slowhttptest did not start");
  }
  ~SlowHeaders() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(output_);
  }
  SlowHeaders(const SlowHeaders&) = delete;
  SlowHeaders& operator=(const SlowHeaders&) = delete;

  [[nodiscard]] const std::string& report() const { return report_; }

  // The connections it last reported open.
  int connected() {
    char buffer[4096];
    for (ssize_t n; (n = read(output_, buffer, sizeof buffer)) > 0;)
      report_.append(buffer, static_cast<std::size_t>(n));
    // Its report is coloured for a terminal.
    const std::string plain = std::regex_replace(report_, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
    const std::regex count(R"(connected:\s*(\d+))");
    int last = 0;
    for (std::sregex_iterator it(plain.begin(), plain.end(), count), end; it != end; ++it)
      last = std::stoi((*it)[1]);
    return last;
  }

private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string report_;
};

std::chrono::milliseconds timeToAnswer(int port, const std::string& target) {
  const auto start = std::chrono::steady_clock::now();
  auto connection = testing::RawConnection::tcp(port, "127.0.0.2");
  connection.send("GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  const auto answer = connection.answer(2s);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << target << ": " << answer;
  return took;
}

TEST(SlowClients, SlowHeadersFromOneAddressLeaveOthersServed) {
  if (std::system("command -v slowhttptest >/dev/null") != 0)
    GTEST_SKIP() << "slowhttptest is missing (Debian package slowhttptest; scripts/setup installs it)";
  standin::RiotStandIn riot(kKey);
  testing::seed(riot, {"p-vorin", "Vorin", "EUW"});
  testing::TempDir dir;
  auto settings = testing::settingsFor((dir.path / "s.db").string(), riot, kKey);
  settings.workers.idlePollMs = WorkerSettings{}.idlePollMs; // idle workers stay out of the measurement
  // The attack's connections outlive the test: on a busy machine its 50 connections took long
  // enough to open that the request deadline closed the first before the last was open.
  settings.http.requestSeconds = 60;
  testing::RunningService service(settings);
  const std::string lookup = "/v1/players/euw1/Vorin/EUW";
  const auto ticket = service.client().get(lookup);
  ASSERT_EQ(ticket.status, 202);
  service.waitForJob(ticket.body.value("jobId", ""));
  ASSERT_EQ(service.client().get(lookup).status, 200) << "the lookup is answered from the store";

  SlowHeaders attack(service.port());
  ASSERT_TRUE(testing::eventually([&] { return attack.connected() >= kSlowConnections; }))
      << "slowhttptest never held its connections: " << attack.report();

  std::chrono::milliseconds slowest{0};
  const auto end = std::chrono::steady_clock::now() + kProbing;
  int probes = 0;
  while (std::chrono::steady_clock::now() < end) {
    for (const auto& target : {std::string("/health"), lookup}) {
      const auto took = timeToAnswer(service.port(), target);
      EXPECT_LT(took, kProbeBudget) << target << " while slow headers hold " << attack.connected();
      slowest = std::max(slowest, took);
      ++probes;
    }
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_GE(attack.connected(), kSlowConnections / 2) << "the attack went on while probing";
  std::printf("%d probes from 127.0.0.2, slowest answer %lld ms\n", probes,
              static_cast<long long>(slowest.count()));
}

} // namespace
} // namespace quillmere::service
