/*
 * Tests the updater from the probe to the end of an update, with the recording shell in place of
 * the scene. Most tests serve a server list and a file list, call Prepare, choose files with
 * CreateUFL and start a mode, then compare the shell's calls as text. The rest look at single
 * rules, such as accepted versions, base addresses, retries and cancelling. Where no scene is
 * running, the test itself calls RunUpdater and StartFunctionUpdateComplete, as the update scene
 * would.
 */
#include <sys/stat.h>
#include <tinyxml2.h>

#include <filesystem>

#include "UpdaterFixture.h"
#include "data/Singleton.h"
#include "state/SettingInfoMgr.h"

namespace update_test {
namespace {

using test_support::fileListDocument;
using test_support::zlibCrc32;
using Reply = test_support::LoopbackHttpServer::Reply;

TEST_F(UpdaterTest, DownloadsWhatIsDueRecordsItAndFindsNothingDueNextTime) {
  ServeServerList("10207");
  // "loose.txt" lies in neither of the listed folders, so no record will remember it. That is what
  // makes it due again further down.
  ServeContent({{"campaign/c1.dat", "one"},
                {"campaign/sub/c2.dat", std::string(10000, 'x')},
                {"ui/u.png", "png"},
                {"loose.txt", "no folder"}});
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(updater->GetUpdateStatus(), CKelmUpdater::eStatus_Updatable);
  EXPECT_EQ(updater->GetBaseURL(), server.url("/update/kor/high/root/"));
  ASSERT_EQ(updater->GetAccountServers().size(), 2u);
  EXPECT_EQ(updater->GetAccountServers()[1].name, "Beta");
  EXPECT_EQ(updater->GetAccountServers()[1].address, "10.0.0.2");
  EXPECT_EQ(updater->GetAccountServers()[1].group, 1);
  EXPECT_EQ(updater->GetTotalUpdateList().size(), 4u);

  ASSERT_TRUE(UpdateAll());
  // The order counts as well: progress once per file, then the end of the downloads, the backup
  // exclusion and the end of the update.
  EXPECT_EQ(shell.calls,
            (std::vector<std::string>{"begin 0", "progress 1/4", "progress 2/4", "progress 3/4",
                                      "progress 4/4", "downloads ended 0", "no backup", "end 0"}));
  EXPECT_EQ(ReadWritable("campaign/sub/c2.dat"), std::string(10000, 'x'));
  EXPECT_EQ(ReadWritable("loose.txt"), "no folder");
  struct stat info {};
  ASSERT_EQ(::stat(Writable("campaign/sub").c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  ASSERT_EQ(::stat(Writable("ui/u.png").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);

  // The records hold the server's CRC of every downloaded file of their folder.
  tinyxml2::XMLDocument record;
  ASSERT_EQ(record.LoadFile(Writable("campaign/campaign.clf").c_str()), tinyxml2::XML_SUCCESS);
  CUpdateFileChecker reader;
  CheckSumMap records;
  // Both files are in one record: "campaign/sub/c2.dat" belongs to the record of "campaign/", not
  // to one of its own subfolder.
  ASSERT_EQ(reader.Document2CheckList(record, records), CUpdateFileChecker::eSuccess);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records.at("campaign/c1.dat").crc, zlibCrc32("one"));

  // A new start: only the file without a folder record is due again.
  updater = std::make_unique<CKelmUpdater>();
  updater->SetConfig({server.url("")});
  updater->SetShell(&shell);
  ASSERT_TRUE(Prepare());
  ASSERT_EQ(updater->GetTotalUpdateList().size(), 1u);
  EXPECT_EQ(updater->GetTotalUpdateList().front().filepath, "loose.txt");
}

struct ServerListCase {
  friend void PrintTo(const ServerListCase& c, std::ostream* out) { *out << c.name; }
  const char* name;
  // Kept as text because one row is not a number at all.
  const char* versionText;
  bool accepted;
};

class ServerListVersion : public UpdaterTest, public testing::WithParamInterface<ServerListCase> {};

// A number must equal 10207, so the newer and the older one are both refused, while "beta" passes.
TEST_P(ServerListVersion, OnlyThisVersionOrTextIsAccepted) {
  ServeServerList(GetParam().versionText);
  // Served for the refused rows too, so that a refusal can only come from the server list.
  ServeFileList(fileListDocument(10207, kContentFolders, {}));
  EXPECT_EQ(Prepare(), GetParam().accepted);
  if (GetParam().accepted) {
    EXPECT_EQ(updater->GetUpdateStatus(), CKelmUpdater::eStatus_Updatable);
    EXPECT_TRUE(updater->GetTotalUpdateList().empty());  // an empty list: nothing due
    EXPECT_TRUE(shell.calls.empty());
  } else {
    EXPECT_EQ(updater->GetUpdateStatus(), CKelmUpdater::eStatus_Unknown);
    // The state shows where it stopped: at the server list, before any comparison.
    EXPECT_EQ(updater->GetState(), CKelmUpdater::eState_ReadServerList);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"failure connection"});
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, ServerListVersion,
                         testing::Values(ServerListCase{"Same", "10207", true},
                                         ServerListCase{"Newer", "10208", false},
                                         ServerListCase{"Older", "10206", false},
                                         ServerListCase{"Text", "beta", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdaterTest, HeaderVersionAboveTheClientAsksForANewApp) {
  ServeServerList("10207");
  // 10208 is above the client's 10207 and asks for a new app; the equal version is updatable. The
  // CRC of 1 does not matter, as nothing is downloaded.
  for (const auto& [version, status] : {std::pair{10208, CKelmUpdater::eStatus_NewAppRequired},
                                        std::pair{10207, CKelmUpdater::eStatus_Updatable}}) {
    ServeFileList(fileListDocument(version, kContentFolders, {{"ui/a", 1}}));
    // Prepare begins with InitUpdater, so the same updater can go through the whole sequence again
    // with the list just served.
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(updater->GetUpdateStatus(), status) << version;
  }
}

TEST_F(UpdaterTest, BaseUrlByLanguageAndQuality) {
  ServeServerList("10207");
  auto& settings = singleton<CSettingInfoMgr>::InstancePtr()->settings;
  struct Case {
    uint16_t language, quality;
    const char* folder;
  };
  // Index 0 adds no language name, so its address has a double slash, "/update//high/root/". The
  // other rows show language and quality changing independently.
  for (const Case& c : {Case{0, 0, "/high/root/"}, Case{2, 1, "eng/low/root/"},
                        Case{5, 0, "arb/high/root/"}, Case{3, 1, "idn/low/root/"}}) {
    settings.languageIndex = c.language;
    settings.graphicQualityIndex = c.quality;
    // Comes after the settings are changed, so that the new round works with them.
    updater->InitUpdater();
    updater->ReadyToUpdater();
    // Compares by the order of the states: from eState_Compare on, the base address is known.
    ASSERT_TRUE(Pump([&] { return updater->GetState() >= CKelmUpdater::eState_Compare; }));
    EXPECT_EQ(updater->GetBaseURL(), server.url("/update/") + c.folder);
    shell.calls.clear();  // the file list is not served for these
    // Lets this round's failure arrive before the next round begins, where it would otherwise be
    // mixed up with the new requests.
    Pump([&] { return shell.Failed(); });
  }
}

TEST_F(UpdaterTest, ReadinessNeedsTheProbesOwnAnswerWithAStatus) {
  // Nothing listens on this port, so the probe ends without a status. That leaves the updater not
  // ready but shows no popup.
  updater->SetConfig({"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort())});
  updater->InitUpdater();
  updater->CheckHTTPStatus();
  // Waits for the request to finish, since readiness is not going to change and could not be
  // waited for.
  ASSERT_TRUE(Pump([&] { return client.pendingRequests() == 0; }));
  EXPECT_FALSE(updater->IsHTTPReady());
  EXPECT_TRUE(shell.calls.empty());

  updater->SetConfig({server.url("")});  // a 404 is an answer
  updater->InitUpdater();
  updater->CheckHTTPStatus();
  ASSERT_TRUE(Pump([&] { return updater->IsHTTPReady(); }));
  EXPECT_EQ(updater->GetState(), CKelmUpdater::eState_RequestServerList);
  EXPECT_FALSE(std::filesystem::exists(Writable("dsif/10207.xml")));  // only an answer
}

TEST_F(UpdaterTest, UnreadableOrRootlessFileListStopsWithTheConnectionPopup) {
  ServeServerList("10207");
  for (const char* document : {"not xml <", "<other/>"}) {
    // The calls add up over the rounds, and the comparison below expects exactly one failure.
    shell.calls.clear();
    ServeFileList(document);
    EXPECT_FALSE(Prepare());
    EXPECT_EQ(shell.calls, std::vector<std::string>{"failure connection"}) << document;
    // The server list was accepted here, so the state is one of a later stage than after a refused
    // version.
    EXPECT_EQ(updater->GetState(), CKelmUpdater::eState_Compare);
    EXPECT_EQ(client.pendingRequests(), 0u);
  }
}

TEST_F(UpdaterTest, TwoFailuresThenSuccessDownloadsTheFile) {
  ServeServerList("10207");
  ServeFileList(fileListDocument(10207, kContentFolders, {{"ui/a.png", zlibCrc32("right")}}));
  // A server error and a body with the wrong CRC each use up one attempt; the third reply has the
  // right bytes.
  server.routeInTurn(
      Content("root/ui/a.png"),
      {{Reply::Body, 500, "oops"}, {Reply::Body, 200, "wrong"}, {Reply::Body, 200, "right"}});
  ASSERT_TRUE(Prepare());
  ASSERT_TRUE(UpdateAll());
  EXPECT_FALSE(shell.Failed());
  EXPECT_EQ(ReadWritable("ui/a.png"), "right");
  const auto paths = server.requestedPaths();
  // Exactly three requests: the file was asked for again after each failure and not again after
  // the success.
  EXPECT_EQ(std::count(paths.begin(), paths.end(), Content("root/ui/a.png")), 3);
}

// The ids the handler of an in-place update hears.
struct RecordingHandler : ICallBackHandler {
  void CallbackMethod(unsigned long id, void*) override { ids.push_back(id); }
  std::vector<unsigned long> ids;
};

TEST_F(UpdaterTest, InPlaceWithNothingDueReportsBeforeStartUpdateReturns) {
  RecordingHandler handler;
  ServeServerList("10207");
  ServeContent({{"ui/a", "a"}});
  ASSERT_TRUE(Prepare());
  // No listed file starts with this prefix, so the count is 0 and the update has nothing to fetch.
  EXPECT_EQ(updater->CreateUFL("unit/unit_00051", false), 0);
  updater->StartUpdate(eUpdateMode_InPlace, &handler);
  // There is no Pump in between, so the report must have come from within StartUpdate, by way of
  // the shell's EndUpdate.
  EXPECT_EQ(handler.ids, std::vector<unsigned long>{CB_UPDATE_COMPLETE});
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"begin 1", "end 1"}));

  // With a file due it reports once the file is in, without progress.
  EXPECT_EQ(updater->CreateUFL("ui", false), 1);
  updater->StartUpdate(eUpdateMode_InPlace, &handler);
  // The second id is the report of this update; the first is still there from the update above.
  ASSERT_TRUE(Pump([&] { return handler.ids.size() == 2; }));
  EXPECT_EQ(ReadWritable("ui/a"), "a");
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"begin 1", "end 1", "begin 1", "end 1"}));
}

TEST_F(UpdaterTest, AStartWhileAFileIsOnItsWayJoinsTheRunningUpdate) {
  RecordingHandler handler;
  ServeServerList("10207");
  ServeContent({{"ui/a", "a"}, {"ui/b", "b"}, {"ui/c", "c"}});
  ASSERT_TRUE(Prepare());
  updater->CreateUFL("ui/a", false);
  updater->StartUpdate(eUpdateMode_InPlace, &handler);  // "ui/a" asked for
  // Appends, so "ui/a" stays in the list while it is being downloaded.
  updater->CreateUFL("ui/b", true);
  updater->StartUpdate(eUpdateMode_InPlace, &handler);  // a second panel's art
  ASSERT_TRUE(Pump([&] { return handler.ids.size() == 1; }));
  EXPECT_EQ(ReadWritable("ui/a"), "a");
  EXPECT_EQ(ReadWritable("ui/b"), "b");
  // One begin and one end for two starts, and one report to the handler: the second start only
  // added its file.
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"begin 1", "end 1"}));

  // A battle start during an in-place update takes it over and ends on the battle; the update
  // scene's entry does not ask again for the file on its way.
  shell.calls.clear();
  updater->CreateUFL("ui/c", false);
  updater->StartUpdate(eUpdateMode_InPlace, &handler);
  // There is no "end 1" for the update taken over; the shell hears "begin 2" and from then on only
  // calls of the battle mode.
  updater->StartUpdate(eUpdateMode_Battle, nullptr);
  updater->RunUpdater();
  ASSERT_TRUE(Pump([&] { return shell.Has("downloads ended 2"); }));
  EXPECT_EQ(ReadWritable("ui/c"), "c");
  updater->StartFunctionUpdateComplete();
  EXPECT_EQ(shell.calls,
            (std::vector<std::string>{"begin 1", "begin 2", "downloads ended 2", "no backup",
                                      "end 2"}));
}

TEST_F(UpdaterTest, CreateUflPrefixesAppendAndTotals) {
  ServeServerList("10207");
  ServeContent(
      {{"data/unit.dat", "1"}, {"database/x.dat", "2"}, {"ui/data/y", "3"}, {"campaign/c", "4"}});
  ASSERT_TRUE(Prepare());
  // Paths are matched by their beginning, not by folder: "data" takes "data/unit.dat" and
  // "database/x.dat" but not "ui/data/y". The result is the size of the whole list, so adding "ui"
  // gives 2 + 1 = 3.
  EXPECT_EQ(updater->CreateUFL("data", false), 2);
  EXPECT_EQ(updater->CreateUFL("ui", true), 3);
  EXPECT_EQ(updater->CreateUFL("ui", true), 3);  // moved already
  // A blank matches no path and leaves the list at 3.
  EXPECT_EQ(updater->CreateUFL(" ", true), 3);
  EXPECT_EQ(updater->CreateUFL("campaign", false), 1);  // a new list
  EXPECT_EQ(updater->GetDownloadCount(), 1);
}

TEST_F(UpdaterTest, PresentationModePopsOnlyAfterBothEnds) {
  ServeServerList("10207");
  ServeContent({{"ui/a", "a"}});
  ASSERT_TRUE(Prepare());
  updater->CreateUFL("ui", false);
  updater->StartUpdate(eUpdateMode_Presentation, nullptr);
  updater->RunUpdater();
  ASSERT_TRUE(Pump([&] { return shell.Has("downloads ended 3"); }));
  // Asks for the end while presentationFinished is still false; the request has no effect and must
  // be repeated later.
  updater->StartFunctionUpdateComplete();  // the presentation has not ended
  EXPECT_FALSE(shell.Has("end 3"));
  shell.presentationFinished = true;
  updater->StartFunctionUpdateComplete();
  EXPECT_EQ(shell.calls.back(), "end 3");
  // A further call after the end must not report it twice.
  updater->StartFunctionUpdateComplete();
  EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), "end 3"), 1);
}

TEST_F(UpdaterTest, DeletingTheUpdaterCancelsItsRequests) {
  // The server accepts the request but sends no answer, which keeps the requests pending until the
  // updater is deleted.
  server.route("/root/storage/dsif/10207.xml", {Reply::Silence, 200, ""});
  updater->InitUpdater();
  updater->CheckHTTPStatus();
  updater->ReadyToUpdater();
  // The probe and the request for the server list are under way at the same time.
  EXPECT_EQ(client.pendingRequests(), 2u);
  updater.reset();
  EXPECT_EQ(client.pendingRequests(), 0u);
  // Gives late callbacks a few frames in which to show up; one that still reached the deleted
  // updater would use freed memory.
  director.runFrames(3);
}

}  // namespace
}  // namespace update_test
