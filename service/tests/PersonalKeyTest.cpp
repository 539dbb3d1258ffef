// A player's own service and their key file: no key or a refused key answers
// lookups at once with what to run, and a key set meanwhile is used at once.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/KeyCommands.h"
#include "app/Settings.h"
#include "support/RiotWorld.h"
#include "support/RunningService.h"
#include "support/TempDir.h"

namespace quillmere::service {
namespace {

using testing::Reply;
using testing::RunningService;

constexpr const char* kKey = "RGAPI-personal-key";
const std::string kVorinPath = "/v1/players/euw1/Vorin/EUW";

class PersonalKey : public ::testing::Test {
protected:
  PersonalKey() {
    testing::seed(riot, {"p-vorin", "Vorin", "EUW"});
    auto settings = testing::settingsFor((dir.path / "s.db").string(), riot, "");
    settings.riot.watchedKeyFile = keyFile.string();
    service = std::make_unique<RunningService>(settings);
  }

  void setKey(const std::string& key) {
    // A second write within the file system's time resolution keeps the
    // modification time; the new file's inode still tells it apart.
    storePrivateFile(keyFile, key + "\n");
  }

  // Answered at once with the code and a message naming the command to run.
  void expectToldToRun(const Reply& reply, const std::string& code) {
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.body["error"]["code"], code);
    EXPECT_NE(reply.body["error"]["message"].get<std::string>().find("quillmere-service set-key"),
              std::string::npos)
        << reply.body;
  }

  testing::TempDir dir;
  std::filesystem::path keyFile = dir.path / "config" / "quillmere" / "riot.key";
  standin::RiotStandIn riot{kKey};
  std::unique_ptr<RunningService> service;
};

TEST_F(PersonalKey, WithoutAKeyLookupsAreToldWhatToRunAndRiotIsNotAsked) {
  expectToldToRun(service->client().get(kVorinPath), "RIOT_KEY_MISSING");
  expectToldToRun(service->client().post("/v1/players/p-vorin/refresh"), "RIOT_KEY_MISSING");
  EXPECT_EQ(service->client().get("/v1/players/euw1/Vorin/EUWXYZ").status, 400) << "bad input still says so";
  EXPECT_EQ(service->client().get("/health").status, 200);
  EXPECT_TRUE(riot.calls().empty());

  setKey(kKey);
  const Reply ticket = service->client().get(kVorinPath);
  ASSERT_EQ(ticket.status, 202) << "the key is used without a restart";
  EXPECT_EQ(service->waitForJob(ticket.body["jobId"]).body["status"], "done");
  EXPECT_EQ(service->client().get(kVorinPath).status, 200);
}

TEST_F(PersonalKey, ARefusedKeyStopsLookupsUntilANewKeyIsSet) {
  ::testing::internal::CaptureStderr();
  setKey("RGAPI-expired-yesterday");
  const Reply ticket = service->client().get(kVorinPath);
  ASSERT_EQ(ticket.status, 202);
  const Reply failed = service->waitForJob(ticket.body["jobId"]);
  EXPECT_EQ(failed.body["status"], "failed");
  EXPECT_NE(failed.body["error"].get<std::string>().find("set-key"), std::string::npos) << failed.body;
  const auto asked = riot.calls().size();

  expectToldToRun(service->client().get(kVorinPath), "RIOT_KEY_REFUSED");
  expectToldToRun(service->client().get("/v1/players/euw1/Other/EUW"), "RIOT_KEY_REFUSED");
  EXPECT_EQ(riot.calls().size(), asked) << "a refused key is not tried again";

  setKey(kKey);
  const Reply again = service->client().get(kVorinPath);
  ASSERT_EQ(again.status, 202);
  EXPECT_EQ(service->waitForJob(again.body["jobId"]).body["status"], "done");
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("RGAPI-expired-yesterday"), std::string::npos) << log;
}

TEST(PrivateFile, IsTheOwnersAloneAndReplacedWhole) {
  testing::TempDir dir;
  const auto file = dir.path / "a" / "b" / "riot.key";
  storePrivateFile(file, "first\n");
  storePrivateFile(file, "second\n");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (const auto& folder : {dir.path / "a", dir.path / "a" / "b"}) {
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
  EXPECT_EQ(readWholeFile(file.string()), "second\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1)
      << "no temporary file is left";
}

} // namespace
} // namespace quillmere::service
