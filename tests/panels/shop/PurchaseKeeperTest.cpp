#include "panels/shop/PurchaseKeeper.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "devserver/TempDir.h"
#include "system/FileStore.h"
#include "system/PlatformLog.h"

namespace {

// What the keeper did, through its hooks.
struct Recorder {
  bool connected = true;
  std::vector<PurchaseRecord> sent;
  std::vector<uint16_t> reported;
  std::vector<int> toldShops;

  CPurchaseKeeper::Hooks Hooks() {
    CPurchaseKeeper::Hooks hooks;
    hooks.canSend = [this] { return connected; };
    hooks.send = [this](const PurchaseRecord& record) {
      sent.push_back(record);
      return true;
    };
    hooks.reportFirstSend = [this](uint16_t package) { reported.push_back(package); };
    hooks.tellShop = [this](int tag, int, bool, const std::string&, const std::string&) {
      toldShops.push_back(tag);
    };
    return hooks;
  }
};

std::vector<PurchaseRecord> OnDisk(const std::string& folder) {
  std::string bytes;
  std::vector<PurchaseRecord> records;
  if (file_store::ReadWholeFile(folder + "/purchases.bin", bytes) == file_store::eRead::Ok) {
    EXPECT_EQ(DecodePurchaseRecords(bytes, records), ePurchaseFile::Ok);
  }
  return records;
}

TEST(PurchaseKeeper, PaidAnswerIsOnDiskBeforeTheShopHears) {
  test_support::TempDir folder;
  Recorder recorder;
  std::vector<PurchaseRecord> seenByShop;
  CPurchaseKeeper::Hooks hooks = recorder.Hooks();
  hooks.tellShop = [&](int, int, bool, const std::string&, const std::string&) {
    seenByShop = OnDisk(folder.path());
  };
  CPurchaseKeeper keeper(folder.path(), hooks);
  keeper.Begin(400019, 77);
  keeper.StoreAnswered(4, true, "rcpt", "sig");
  ASSERT_EQ(seenByShop.size(), 1u);
  EXPECT_EQ(seenByShop[0], (PurchaseRecord{77, 4, "rcpt", "sig", false}));
}

TEST(PurchaseKeeper, StoreAnswersTable) {
  const struct {
    bool begun, ok;
    size_t kept;
    std::vector<int> told;
  } cases[] = {
      {true, true, 1, {400097}},
      {true, false, 0, {400097}},  // a failed purchase: only the shop hears
      {false, true, 0, {}},        // no package named: dropped, logged
  };
  for (const auto& c : cases) {
    test_support::TempDir folder;
    Recorder recorder;
    engine::LogCapture log;
    CPurchaseKeeper keeper(folder.path(), recorder.Hooks());
    if (c.begun) keeper.Begin(400097, 5);
    keeper.StoreAnswered(1, c.ok, "secret-receipt", "secret-signature");
    EXPECT_EQ(keeper.Records().size(), c.kept);
    EXPECT_EQ(recorder.toldShops, c.told);
    for (const engine::LogLine& line : log.lines()) {
      EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
    }
  }
}

TEST(PurchaseKeeper, SendsOneAtATimeOnlyWhenAllowedAndReportsOnce) {
  test_support::TempDir folder;
  Recorder recorder;
  recorder.connected = false;
  CPurchaseKeeper keeper(folder.path(), recorder.Hooks());
  keeper.Begin(400019, 1);
  keeper.StoreAnswered(1, true, "r1", "s1");
  keeper.Begin(400097, 2);
  keeper.StoreAnswered(1, true, "r2", "s2");
  keeper.Pump();
  EXPECT_TRUE(recorder.sent.empty());  // not connected: waits

  recorder.connected = true;
  keeper.Pump();
  keeper.Pump();
  ASSERT_EQ(recorder.sent.size(), 1u);  // both shops' receipts, one request in flight
  EXPECT_EQ(recorder.sent[0].package, 1);

  keeper.ConnectionLost();
  keeper.Pump();
  EXPECT_EQ(recorder.sent.size(), 2u);  // sent again after the loss...
  EXPECT_EQ(recorder.reported, std::vector<uint16_t>{1});  // ...reported once

  keeper.Granted(1);
  keeper.Pump();
  ASSERT_EQ(recorder.sent.size(), 3u);
  EXPECT_EQ(recorder.sent[2].package, 2);
  keeper.Refused(9);  // an error settles the receipt too
  EXPECT_TRUE(keeper.Records().empty());
  EXPECT_TRUE(OnDisk(folder.path()).empty());
  EXPECT_EQ(recorder.reported, (std::vector<uint16_t>{1, 2}));
}

// A request in flight when the connection drops goes out again once allowed, unless an answer
// for it comes first (a restore's retransmit brings the one the connection lost): that answer
// settles the receipt and nothing goes out a second time (a repeat would be refused as granted).
TEST(PurchaseKeeper, ARequestInFlightWhenTheConnectionDropsGoesOutAgainUnlessItsAnswerComes) {
  enum class Answer { None, Granted, Refused };
  for (const Answer answer : {Answer::None, Answer::Granted, Answer::Refused}) {
    SCOPED_TRACE(static_cast<int>(answer));
    test_support::TempDir folder;
    Recorder recorder;
    CPurchaseKeeper::Hooks hooks = recorder.Hooks();
    hooks.connected = [&] { return recorder.connected; };
    CPurchaseKeeper keeper(folder.path(), hooks);
    keeper.Begin(400019, 6);
    keeper.StoreAnswered(1, true, "r", "s");
    keeper.Pump();
    EXPECT_TRUE(keeper.InFlight());
    keeper.Pump();
    EXPECT_EQ(recorder.sent.size(), 1u);  // connected: it waits for its answer
    recorder.connected = false;
    keeper.Pump();
    EXPECT_FALSE(keeper.InFlight());
    if (answer == Answer::Granted) keeper.Granted(6);
    if (answer == Answer::Refused) keeper.Refused(3);
    EXPECT_EQ(keeper.Records().empty(), answer != Answer::None);
    EXPECT_EQ(OnDisk(folder.path()).empty(), answer != Answer::None);
    recorder.connected = true;
    keeper.Pump();
    EXPECT_EQ(recorder.sent.size(), answer == Answer::None ? 2u : 1u);
    EXPECT_EQ(recorder.reported, std::vector<uint16_t>{6});
  }
}

TEST(PurchaseKeeper, AnswersWithNothingInFlightAreIgnored) {
  test_support::TempDir folder;
  Recorder recorder;
  recorder.connected = false;
  CPurchaseKeeper keeper(folder.path(), recorder.Hooks());
  keeper.Begin(400019, 1);
  keeper.StoreAnswered(1, true, "r", "s");
  keeper.Granted(1);
  keeper.Refused(3);
  EXPECT_EQ(keeper.Records().size(), 1u);
}

TEST(PurchaseKeeper, DamagedFileIsSetAsideAndReplaced) {
  test_support::TempDir folder;
  folder.write("purchases.bin", "PRCP\x05");
  Recorder recorder;
  CPurchaseKeeper keeper(folder.path(), recorder.Hooks());
  EXPECT_TRUE(keeper.Records().empty());
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "/purchases.bad"));
  keeper.Begin(400019, 3);
  keeper.StoreAnswered(1, true, "r", "s");
  EXPECT_EQ(OnDisk(folder.path()).size(), 1u);
}

TEST(PurchaseKeeper, OverlongReceiptIsSentFromMemory) {
  test_support::TempDir folder;
  Recorder recorder;
  CPurchaseKeeper keeper(folder.path(), recorder.Hooks());
  keeper.Begin(400019, 3);
  keeper.StoreAnswered(1, true, std::string(kMaxPurchaseTextBytes + 1, 'r'), "s");
  EXPECT_TRUE(OnDisk(folder.path()).empty());
  keeper.Pump();
  EXPECT_EQ(recorder.sent.size(), 1u);
}

// The app killed at each step of a purchase: a fresh one over the same folder and the same
// server ends with every receipt granted once and nothing left.
enum class eKillAt { AnswerKept, RequestSent, ReplyReceived, RecordDeleted };

// The server, in this (parent) process: grants a receipt once, refuses a repeat.
struct GrantOnceServer {
  std::set<std::string> granted;
  std::map<std::string, int> grants;
  bool Grant(const std::string& receipt) {
    if (!granted.insert(receipt).second) return false;
    ++grants[receipt];
    return true;
  }
};

void RunChildUntilKilled(const std::string& folder, eKillAt at, int serverPipe) {
  CPurchaseKeeper::Hooks hooks;
  hooks.canSend = [] { return true; };
  hooks.send = [&](const PurchaseRecord& record) {
    // The request reaches the server (the parent) before the app can die.
    const std::string line = record.receipt + "\n";
    if (write(serverPipe, line.data(), line.size()) < 0) _exit(3);
    if (at == eKillAt::RequestSent) raise(SIGKILL);
    return true;
  };
  CPurchaseKeeper keeper(folder, hooks);
  keeper.Begin(400019, 11);
  keeper.StoreAnswered(1, true, "receipt-11", "sig");
  if (at == eKillAt::AnswerKept) raise(SIGKILL);
  keeper.Pump();
  if (at == eKillAt::ReplyReceived) raise(SIGKILL);  // the grant arrived, not yet settled
  keeper.Granted(11);
  raise(SIGKILL);  // eKillAt::RecordDeleted
}

TEST(PurchaseKeeper, KilledAtEachStepNothingIsLostOrGrantedTwice) {
  for (eKillAt at : {eKillAt::AnswerKept, eKillAt::RequestSent, eKillAt::ReplyReceived,
                     eKillAt::RecordDeleted}) {
    test_support::TempDir folder;
    GrantOnceServer server;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunChildUntilKilled(folder.path(), at, fds[1]);
      _exit(0);
    }
    close(fds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << static_cast<int>(at);
    std::string received;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    close(fds[0]);
    if (!received.empty()) server.Grant(received.substr(0, received.find('\n')));

    // The next start: whatever is kept goes out; a repeat is refused and settles.
    // A write cut short leaves a temporary file only, which the next start does not read.
    folder.write("purchases.bin.tmp", "PRCP\x01");
    std::vector<PurchaseRecord> requests;
    CPurchaseKeeper::Hooks hooks;
    hooks.canSend = [] { return true; };
    hooks.send = [&](const PurchaseRecord& record) {
      requests.push_back(record);
      return true;
    };
    CPurchaseKeeper keeper(folder.path(), hooks);
    keeper.Pump();
    for (const PurchaseRecord& record : requests) {
      if (server.Grant(record.receipt)) {
        keeper.Granted(record.package);
      } else {
        keeper.Refused(9);
      }
    }
    EXPECT_TRUE(keeper.Records().empty()) << static_cast<int>(at);
    EXPECT_TRUE(OnDisk(folder.path()).empty()) << static_cast<int>(at);
    EXPECT_EQ(server.grants["receipt-11"], 1) << static_cast<int>(at);
  }
}

}  // namespace
