/*
 * Checks how the settings manager reads, keeps and writes setting.xml in the test environment's
 * writable folder. Most tests put a file there or leave it out, call Load, change some state and
 * then look at the manager or at the file's bytes. Load has to come before Save, since a manager
 * that has not loaded writes nothing. The destructor saves too, so several tests use an inner
 * scope to end one manager before they look at the file or start the next.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "StateTestEnv.h"
#include "state/SettingInfoMgr.h"

namespace {

using Manager = CSettingInfoMgr;

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A settings document around the given body of systemsetting.
std::string Document(const std::string& systemBody) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml_root><systemsetting>" + systemBody +
         "</systemsetting></xml_root>";
}

class SettingInfoMgrTest : public ::testing::Test {
 protected:
  void WriteSettingFile(const std::string& bytes) { env.writable.write("setting.xml", bytes); }
  std::string SettingFile() const { return ReadFile(env.writablePath("setting.xml")); }

  StateTestEnv env;
};

// The file as it is written for the defaults plus two servers' accounts, byte for byte.
const char kGoldenFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xml_root>\n"
    "    <systemsetting>\n"
    "        <accountinfo>\n"
    "            <node serverindex=\"3\" lastaccounttype=\"5\">\n"
    "                <accountid type=\"2\">x&amp;&lt;id&gt;</accountid>\n"
    "                <accountid type=\"5\">y</accountid>\n"
    "            </node>\n"
    "            <node serverindex=\"0\" lastaccounttype=\"1\">\n"
    "                <accountid type=\"1\">guest-1</accountid>\n"
    "            </node>\n"
    "        </accountinfo>\n"
    "        <currentaccountserverindex>0</currentaccountserverindex>\n"
    "        <bgmsound>true</bgmsound>\n"
    "        <effectsound>true</effectsound>\n"
    "        <pushnotice>true</pushnotice>\n"
    "        <unitupgradenotify>true</unitupgradenotify>\n"
    "        <vibration>false</vibration>\n"
    "        <lastbattle>1</lastbattle>\n"
    "        <lastmission>1</lastmission>\n"
    "        <lastbattleoffset>0.000000</lastbattleoffset>\n"
    "        <playspeed>1.400000</playspeed>\n"
    "        <storypresentation>false</storypresentation>\n"
    "        <unitupgradenotifyhelp>false</unitupgradenotifyhelp>\n"
    "        <useterms>false</useterms>\n"
    "        <lastpopupindex>0</lastpopupindex>\n"
    "        <lastpopupday>0</lastpopupday>\n"
    "        <prologue>false</prologue>\n"
    "        <authtutorial>false</authtutorial>\n"
    "        <languageindex>0</languageindex>\n"
    "        <graphicqualityindex>0</graphicqualityindex>\n"
    "        <playworldviewscenario>true</playworldviewscenario>\n"
    "    </systemsetting>\n"
    "</xml_root>\n";

// Servers appear in the order they were first set, so 3 comes before 0, while the ids inside a
// node are sorted by type. The last type set for server 3 is 5, which becomes its lastaccounttype.
TEST_F(SettingInfoMgrTest, SaveWritesTheGoldenFileOwnerOnly) {
  Manager manager;
  ASSERT_TRUE(manager.Load());
  EXPECT_EQ(manager.GetLoadResult(), Manager::eLoad::NoFile);
  manager.SetAccountID(3, 2, "x&<id>");
  manager.SetAccountID(3, 5, "y");
  manager.SetAccountID(0, 1, "guest-1");
  // The session text is set so that the search at the end can show it stays out of the file.
  manager.SetSessionText("SESSION-SECRET");
  ASSERT_EQ(manager.Save(), 1);
  EXPECT_EQ(SettingFile(), kGoldenFile);
  struct stat info {};
  ASSERT_EQ(::stat(env.writablePath("setting.xml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A leftover temporary file would mean that the save did not finish its rename.
  EXPECT_FALSE(std::filesystem::exists(env.writablePath("setting.xml.tmp")));
  EXPECT_EQ(SettingFile().find("SESSION"), std::string::npos);
}

// A save that changes nothing leaves the file itself in place (no new file renamed over it);
// any change of the bytes or a file others may read is written anew, owner-only.
TEST_F(SettingInfoMgrTest, ASaveOfWhatTheFileHoldsLeavesItInPlace) {
  const struct {
    const char* name;
    std::string account;  // the id set before the second save
    mode_t mode;          // the file's mode before it
    bool rewritten;
  } cases[] = {
      {"unchanged", "guest-1", 0600, false},
      {"another account", "guest-2", 0600, true},
      {"unchanged, readable by others", "guest-1", 0644, true},
  };
  for (const auto& c : cases) {
    Manager manager;
    ASSERT_TRUE(manager.Load()) << c.name;
    manager.SetAccountID(0, 1, "guest-1");
    ASSERT_EQ(manager.Save(), 1) << c.name;
    const std::string path = env.writablePath("setting.xml");
    // The mode is changed after the first save because a save that creates the file gives it 0600.
    // Only then can the third case offer the second save a file with the right bytes but the wrong
    // mode.
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0) << c.name;
    struct stat before {}, after {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0) << c.name;
    manager.SetAccountID(0, 1, c.account);
    EXPECT_EQ(manager.Save(), 1) << c.name;
    ASSERT_EQ(::stat(path.c_str(), &after), 0) << c.name;
    // The inode tells the two outcomes apart. A new file is created while the old one still holds
    // its inode, so a rename over the old one has to change the number, and a skipped save keeps
    // it.
    EXPECT_EQ(after.st_ino != before.st_ino, c.rewritten) << c.name;
    EXPECT_EQ(after.st_mode & 0777, c.rewritten ? 0600u : c.mode) << c.name;
    EXPECT_NE(SettingFile().find(c.account), std::string::npos) << c.name;
    std::filesystem::remove(path);
  }
}

// The inner scope ends the manager before the check, so that both the explicit Save and the one in
// the destructor have had their chance to create the file.
TEST_F(SettingInfoMgrTest, SaveBeforeLoadWritesNothing) {
  {
    Manager manager;
    EXPECT_EQ(manager.Save(), 0);
  }  // nor does the destructor
  EXPECT_FALSE(std::filesystem::exists(env.writablePath("setting.xml")));
}

TEST_F(SettingInfoMgrTest, RoundTripKeepsEveryValue) {
  {
    Manager manager;
    manager.Load();
    auto& s = manager.settings;
    // The values are matched to the members by position, so a member added or moved in the
    // settings struct shifts the ones after it here. 65535 and 255 are the highest values of their
    // fields, and -12.5 and 2.25 survive six decimals exactly, which lets the checks below compare
    // floats with ==.
    s = {false, false, false, false, true, 65535, 7, -12.5f, 2.25f, true, true, true,
         255,   31,    9,     true,  3,    1,     false, true};
    // Server 9 is also the current server index set above, which is why GetLastAccountType finds
    // type 4 after the reload.
    manager.SetAccountID(9, 4, "four");
    manager.transient.battleRestart = true;  // not in the file
  }  // saved by the destructor
  Manager manager;
  ASSERT_TRUE(manager.Load());
  const auto& s = manager.settings;
  EXPECT_FALSE(s.bgmSound);
  EXPECT_FALSE(s.unitUpgradeNotify);
  EXPECT_TRUE(s.vibration);
  EXPECT_EQ(s.lastBattle, 65535);
  EXPECT_EQ(s.lastMission, 7);
  EXPECT_EQ(s.lastBattleOffset, -12.5f);
  EXPECT_EQ(s.playSpeed, 2.25f);
  EXPECT_EQ(s.lastPopupIndex, 255);
  EXPECT_EQ(s.lastPopupDay, 31);
  EXPECT_EQ(s.currentAccountServerIndex, 9);
  EXPECT_TRUE(s.prologue);
  EXPECT_EQ(s.languageIndex, 3);
  EXPECT_EQ(s.graphicQualityIndex, 1);
  EXPECT_FALSE(s.playWorldViewScenario);
  EXPECT_TRUE(s.authTutorial);
  EXPECT_EQ(manager.GetAccountID(9, 4), "four");
  EXPECT_EQ(manager.GetLastAccountType(), 4);
  EXPECT_FALSE(manager.transient.battleRestart);
}

// One settings body and the state it should load to. The check is a plain function pointer, so its
// lambda cannot capture anything and sees just the manager.
struct LoadCase {
  const char* name;
  std::string body;
  void (*check)(const Manager&);
};

TEST_F(SettingInfoMgrTest, FilesLoadTheirState) {
  const LoadCase cases[] = {
      {"upper-case TRUE is false", "<bgmsound>TRUE</bgmsound><vibration>TRUE</vibration>",
       [](const Manager& m) {
         // Text other than the exact lower-case word counts as false and does not fall back to the
         // default: bgmSound starts as true and still ends as false.
         EXPECT_FALSE(m.settings.bgmSound);
         EXPECT_FALSE(m.settings.vibration);
       }},
      {"empty and unscannable keep defaults",
       "<bgmsound></bgmsound><lastbattle>abc</lastbattle><playspeed>fast</playspeed>"
       "<languageindex/>",
       [](const Manager& m) {
         // An element with no text, or with text that holds no number, leaves the default in
         // place: 1 for lastBattle and 1.4 for playSpeed.
         EXPECT_TRUE(m.settings.bgmSound);
         EXPECT_EQ(m.settings.lastBattle, 1);
         EXPECT_EQ(m.settings.playSpeed, 1.4f);
         EXPECT_EQ(m.settings.languageIndex, 0);
       }},
      {"scanf-like prefixes", "<lastbattle> +12x</lastbattle><playspeed>1.5e0s</playspeed>",
       [](const Manager& m) {
         // Leading space and a plus sign are accepted, and reading stops at the first character
         // that does not fit: " +12x" gives 12 and "1.5e0s" gives 1.5.
         EXPECT_EQ(m.settings.lastBattle, 12);
         EXPECT_EQ(m.settings.playSpeed, 1.5f);
       }},
      {"out of range keeps defaults",
       "<lastbattle>65536</lastbattle><lastmission>-1</lastmission>"
       "<lastpopupindex>256</lastpopupindex><languageindex>99999999999999999999</languageindex>"
       "<playspeed>1e40</playspeed><lastbattleoffset>nan</lastbattleoffset>",
       [](const Manager& m) {
         // A number too large for its field is refused, not cut down: 65536 in 16 bits would wrap
         // to 0, but the default 1 stays. In the same way -1 does not become 65535, and 1e40,
         // beyond the range of float, leaves 1.4.
         EXPECT_EQ(m.settings.lastBattle, 1);
         EXPECT_EQ(m.settings.lastMission, 1);
         EXPECT_EQ(m.settings.lastPopupIndex, 0);
         EXPECT_EQ(m.settings.languageIndex, 0);
         EXPECT_EQ(m.settings.playSpeed, 1.4f);
         EXPECT_EQ(m.settings.lastBattleOffset, 0.0f);
       }},
      {"shuffled and repeated elements: the first wins",
       "<languageindex>4</languageindex><bgmsound>false</bgmsound>"
       "<languageindex>5</languageindex><bgmsound>true</bgmsound>",
       [](const Manager& m) {
         EXPECT_EQ(m.settings.languageIndex, 4);
         EXPECT_FALSE(m.settings.bgmSound);
       }},
      {"accounts: repeated types, empty ids, bad attributes",
       "<accountinfo><junk/><node serverindex=\"2\" lastaccounttype=\"3\">"
       "<accountid type=\"3\">first</accountid><accountid type=\"3\">second</accountid>"
       "<accountid type=\"4\"></accountid><accountid>no type</accountid>"
       "<accountid type=\"300\">wide</accountid><other type=\"6\">sibling</other>"
       "<accountid type=\"7\"> </accountid><accountid type=\"8\">a&#13;b</accountid></node>"
       "<entry serverindex=\"x\" lastaccounttype=\"999\"/></accountinfo>",
       [](const Manager& m) {
         // The junk element, which has no attributes, makes no record. The entry element does,
         // although neither of its attributes is usable, and both of its numbers fall back to 0.
         ASSERT_EQ(m.GetAccountInfos().size(), 2u);
         const auto& first = m.GetAccountInfos()[0];
         EXPECT_EQ(first.serverIndex, 2);
         EXPECT_EQ(first.lastAccountType, 3);
         // Type 3 keeps its first id. The empty id, the blank one, the one with a carriage return,
         // the one without a type and type 300, which exceeds 8 bits, are all dropped. The element
         // named other is kept, so the type attribute decides and not the element's name.
         const std::map<uint8_t, std::string> ids{{3, "first"}, {6, "sibling"}};
         EXPECT_EQ(first.accountIds, ids);
         EXPECT_EQ(m.GetAccountInfos()[1].serverIndex, 0);
         EXPECT_EQ(m.GetAccountInfos()[1].lastAccountType, 0);
       }},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is written before the manager exists and replaces what the previous round's manager
    // saved in its destructor.
    WriteSettingFile(Document(c.body));
    Manager manager;
    EXPECT_TRUE(manager.Load());
    EXPECT_EQ(manager.GetLoadResult(), Manager::eLoad::Loaded);
    c.check(manager);
  }
}

TEST_F(SettingInfoMgrTest, MissingFileGivesDefaultsAndTheNextSaveCreatesIt) {
  Manager manager;
  // Set before Load to show that loading puts defaults back even when there is no file to read
  // from.
  manager.settings.languageIndex = 5;
  EXPECT_TRUE(manager.Load());
  EXPECT_EQ(manager.settings.languageIndex, 0);
  EXPECT_TRUE(manager.IsSaveEnabled());
  EXPECT_EQ(manager.Save(), 1);
  EXPECT_TRUE(std::filesystem::exists(env.writablePath("setting.xml")));
}

TEST_F(SettingInfoMgrTest, UnreadableFileTurnsSavingOff) {
  // A directory under the file's name exists but cannot be read as a file, which separates an I/O
  // error from a missing file. Saving stays off afterwards, so whatever is there is not replaced
  // by defaults.
  std::filesystem::create_directory(env.writablePath("setting.xml"));
  Manager manager;
  EXPECT_TRUE(manager.Load());
  EXPECT_EQ(manager.GetLoadResult(), Manager::eLoad::IoError);
  manager.SetAccountID(1, 1, "new");
  EXPECT_EQ(manager.Save(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(env.writablePath("setting.xml")));
}

TEST_F(SettingInfoMgrTest, BadFileIsKeptAsideOnce) {
  const std::string truncated =
      "<?xml version=\"1.0\"?><xml_root><systemsetting><accountinfo>"
      "<node serverindex=\"1\" lastaccounttype=\"1\"><accountid type=\"1\">keep-me</accountid>";
  const char* const badFiles[] = {"<xml_root><systemsetting>", "<other/>"};
  // The three inputs are a document cut off after a complete account, one with unclosed elements
  // and a well-formed one with the wrong root. The account in the first is not taken over, as
  // GetAccountInfo(1) shows; its bytes survive in the .bad copy, which the next bad file replaces.
  for (const std::string& bytes : {truncated, std::string(badFiles[0]), std::string(badFiles[1])}) {
    SCOPED_TRACE(bytes);
    WriteSettingFile(bytes);
    Manager manager;
    manager.Load();
    EXPECT_NE(manager.GetLoadResult(), Manager::eLoad::Loaded);
    EXPECT_EQ(manager.GetAccountInfo(1), nullptr);
    EXPECT_EQ(ReadFile(env.writablePath("setting.xml.bad")), bytes);
    EXPECT_EQ(manager.Save(), 1);
  }
  Manager manager;
  // The comma operator writes the file before Load runs, and the inner parentheses keep that comma
  // from splitting the macro's arguments. Load returns false here, although it returns true for a
  // missing or unreadable file.
  EXPECT_FALSE((WriteSettingFile("<other/>"), manager.Load()));  // no settings element
}

TEST_F(SettingInfoMgrTest, FailedSaveKeepsTheOldFile) {
  Manager manager;
  manager.Load();
  manager.SetAccountID(1, 1, "old");
  ASSERT_EQ(manager.Save(), 1);
  const std::string before = SettingFile();
  // The temporary file cannot be created.
  std::filesystem::create_directory(env.writablePath("setting.xml.tmp"));
  manager.SetAccountID(1, 1, "new");
  EXPECT_EQ(manager.Save(), 0);
  EXPECT_EQ(SettingFile(), before);
}

TEST_F(SettingInfoMgrTest, AccountIds) {
  Manager manager;
  // Type 0, a blank id and an id with a carriage return are refused before a record is made, so
  // the list stays empty and server 3 gets its record from the first valid id.
  manager.SetAccountID(3, 0, "x");
  manager.SetAccountID(3, 1, "  ");
  manager.SetAccountID(3, 1, "a\rb");
  EXPECT_TRUE(manager.GetAccountInfos().empty());
  manager.SetAccountID(3, 2, "x");
  manager.SetAccountID(3, 5, "y");
  ASSERT_EQ(manager.GetAccountInfos().size(), 1u);
  const auto* account = manager.GetAccountInfo(3);
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->lastAccountType, 5);
  EXPECT_EQ(account->accountIds, (std::map<uint8_t, std::string>{{2, "x"}, {5, "y"}}));
  EXPECT_EQ(manager.GetAccountID(9, 1), "");
  EXPECT_EQ(manager.GetLastAccountType(), 0);  // current server 0 has no record
  // With no record for the current server, the call changes nothing and does not create one. Once
  // the current server is 3, the same call updates that server's record.
  manager.SetLastAccountType(7);
  EXPECT_EQ(manager.GetAccountInfo(0), nullptr);
  manager.settings.currentAccountServerIndex = 3;
  manager.SetLastAccountType(2);
  EXPECT_EQ(manager.GetLastAccountType(), 2);
}

TEST_F(SettingInfoMgrTest, ChangeAccountServerInitKeepsLanguageAndAccounts) {
  Manager manager;
  manager.Load();
  // A reference, so the checks after ChangeAccountServerInit see the reset values and not a copy
  // taken before.
  auto& s = manager.settings;
  s.playSpeed = 3.0f;
  s.bgmSound = false;
  s.vibration = true;
  s.lastPopupIndex = 4;
  s.languageIndex = 2;
  s.useTerms = true;
  manager.transient.nextBattlePanel = 4;
  manager.SetAccountID(0, 1, "a");
  manager.ChangeAccountServerInit();
  EXPECT_EQ(s.playSpeed, 1.4f);
  EXPECT_TRUE(s.bgmSound);
  EXPECT_FALSE(s.vibration);
  EXPECT_EQ(s.lastPopupIndex, 0);
  EXPECT_EQ(s.languageIndex, 2);
  EXPECT_TRUE(s.useTerms);
  EXPECT_EQ(manager.transient.nextBattlePanel, 1);
  EXPECT_EQ(manager.GetAccountID(0, 1), "a");
  manager.Save();
  EXPECT_NE(SettingFile().find("<playspeed>1.400000</playspeed>"), std::string::npos);
  EXPECT_NE(SettingFile().find("<languageindex>2</languageindex>"), std::string::npos);
}

TEST_F(SettingInfoMgrTest, SoundFlagsReachTheHooks) {
  std::vector<std::string> calls;
  // The hooks have to be in place before Load, because loading a disabled effect sound already
  // stops the effects. The expected list also shows what stays silent: loading with music on, and
  // turning effect sounds back on.
  stateHooks().setMusic = [&](bool on) { calls.push_back(on ? "music on" : "music off"); };
  stateHooks().stopAllEffectSounds = [&] { calls.push_back("stop effects"); };
  WriteSettingFile(Document("<effectsound>false</effectsound>"));
  Manager manager;
  manager.Load();
  manager.SetBGM(false);
  manager.SetEffectSound(true);
  manager.SetBGM(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"stop effects", "music off", "music on"}));
}

TEST_F(SettingInfoMgrTest, TransientDefaults) {
  // No Load is needed here: these values come from construction alone and have no counterpart in
  // the file.
  const Manager manager;
  EXPECT_FALSE(manager.transient.battleRestart);
  EXPECT_EQ(manager.transient.nextBattlePanel, 1);
  EXPECT_FALSE(manager.transient.campaignCompleteNotice);
  EXPECT_FALSE(manager.transient.shopBadgeNotice);
  EXPECT_TRUE(manager.transient.battleCommanderNotice);
  EXPECT_FALSE(manager.transient.operationAreaViewKept);
}

}  // namespace
