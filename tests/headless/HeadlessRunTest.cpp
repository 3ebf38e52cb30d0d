#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "devserver/TempDir.h"
#include "support/RawHttp.h"

extern char** environ;

namespace {

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output; the platform log on standard error is dropped
  std::string LastLine() const {
    const size_t end = output.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    const size_t start = output.rfind('\n', end);
    return output.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
  }
  bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
  // The first of the texts not found after the one before it; empty when all come in order.
  std::string FirstOutOfOrder(const std::vector<std::string>& texts) const {
    size_t at = 0;
    for (const std::string& text : texts) {
      at = output.find(text, at);
      if (at == std::string::npos) return text;
      at += text.size();
    }
    return "";
  }
  // The lines that begin with the prefix, the prefix left out.
  std::vector<std::string> LinesAfter(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (size_t at = 0; at < output.size();) {
      const size_t end = std::min(output.find('\n', at), output.size());
      if (output.compare(at, prefix.size(), prefix) == 0) lines.push_back(output.substr(at + prefix.size(), end - at - prefix.size()));
      at = end + 1;
    }
    return lines;
  }
  size_t Count(const std::string& text) const {
    size_t count = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) ++count;
    return count;
  }
};

// The program running with these flags (and a free account port), its standard output on
// a pipe; pid 0 when it could not start.
struct Child {
  pid_t pid = 0;
  int output = -1;
};

Child Spawn(std::vector<std::string> flags) {
  flags.insert(flags.begin(), {HEADLESS_PROGRAM, "--account-port", "0"});
  std::vector<char*> argv;
  for (std::string& flag : flags) argv.push_back(flag.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  Child child;
  if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) child.pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  child.output = out[0];
  return child;
}

// Reads the child's output until it holds `until` (empty: to its end).
void ReadOutput(const Child& child, std::string& output, const std::string& until = "") {
  char buffer[4096];
  while (until.empty() || output.find(until) == std::string::npos) {
    const ssize_t n = ::read(child.output, buffer, sizeof buffer);
    if (n <= 0) return;
    output.append(buffer, size_t(n));
  }
}

int ExitCode(Child& child) {
  ::close(child.output);
  int status = 0;
  const bool ended = child.pid != 0 && ::waitpid(child.pid, &status, 0) == child.pid;
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program with these flags, to its end; every stage of it has a wall-clock limit, so the
// run ends.
RunResult RunHeadless(std::vector<std::string> flags) {
  Child child = Spawn(std::move(flags));
  RunResult result;
  if (child.pid == 0) return result;
  ReadOutput(child, result.output);
  result.exitCode = ExitCode(child);
  return result;
}

// A file's bytes, none when it cannot be read.
std::optional<std::string> ReadFileIfAny(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadFile(const std::string& path) { return ReadFileIfAny(path).value_or(""); }

// One GET to the loopback port; the status code, or 0.
int GetStatus(uint16_t port, const std::string& path) {
  return test_support::rawHttpStatus(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

// What a first start from nothing shows, in order, each answered as a new player would: the
// language menu and the quality panel on the entry scene (each confirmation and the quality's
// notice an OK), the world view during the download, skipped once it ends, the terms at the login,
// a guest made by the account server, and on the first base camp the basic tutorial by touches
// through its overlay (the screen, the headquarters' hole, the screen), its nation selection (the
// first flag), a last touch, the progress saved and the end (its request and the last line in
// either order).
const std::vector<std::string> kFirstStart = {
    "entry: language 1 touched on the language menu", "popup: Language 1.1001 | Language 1.1002 | Language 1.1000 (OK)",
    "entry: quality 0 touched on the quality panel", "popup: Language 1.1102 | Language 1.1103 Language 1.1104 (OK)",
    "popup: Language 1.1106 | Language 1.1107 (OK)", "scene: logo -> update",
    "world view: the introduction plays while the download runs", "world view: skip touched at scene",
    "scene: logo -> login", "login: terms shown", "request: RQ_CreateAccount (account server)",
    "scene: login -> base camp", "tutorial 0: step 3, the screen touched",
    "tutorial 0: step 6, the highlighted hole touched", "tutorial 0: step 9, the screen touched",
    "nation: the selection on entry, nation 65 confirmed", "request: RQ_TutorialSetNation (game server)",
    "tutorial 0: step 15, the screen touched", "request: RQ_ChangeTutorialStatus (game server)",
    "tutorial: tutorial 0 to its end in 4 touches", "base camp: blocks loaded",
    "first start: language 1, quality 0, world view to scene ", ", skipped, tutorial 0 to its end in 4 touches"};

// A fresh run starts from nothing (kFirstStart), downloads what the start needs and creates a
// guest; a second run on the kept folders asks nothing again, finds nothing to update and signs
// in with the kept account id, straight to the base camp.
TEST(HeadlessRun, SecondRunOnKeptFoldersReusesTheAccountAndSkipsTheUpdate) {
  const test_support::TempDir data;
  struct Expected {
    bool updated;
    const char* login;
  };
  for (const Expected& run : {Expected{true, "login (guest created, terms agreed)"}, Expected{false, "login (account id reused)"}}) {
    const RunResult result = RunHeadless({"--data", data.path() + "/kept"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string last = result.LastLine();
    EXPECT_EQ(last.rfind("OK: ", 0), 0u) << result.output;
    EXPECT_NE(last.find(run.login), std::string::npos) << last;
    EXPECT_NE(last.find("base camp loaded"), std::string::npos) << last;
    // It ends with the panels the registry made beside those it knows, the tour's several dozen.
    std::smatch panels;
    ASSERT_TRUE(std::regex_search(last, panels, std::regex(", ([0-9]+) panels opened of ([0-9]+) registered$"))) << last;
    EXPECT_GE(std::stoul(panels[1]), 50u) << last;
    EXPECT_LE(std::stoul(panels[1]), std::stoul(panels[2])) << last;
    EXPECT_TRUE(result.Has("scene: logo -> login")) << result.output;
    EXPECT_EQ(result.Has("scene: logo -> update"), run.updated) << result.output;
    EXPECT_EQ(result.Has("RQ_CreateAccount"), run.updated) << result.output;
    EXPECT_EQ(result.Has("RQ_CreateNewUser"), run.updated) << result.output;
    // Once: the server keeps the end, so the base camp of each battle's return loads it done.
    EXPECT_EQ(result.Count("tutorial: tutorial 0 to its end"), run.updated ? 1u : 0u) << result.output;
    if (run.updated) {
      EXPECT_EQ(result.FirstOutOfOrder(kFirstStart), "") << result.output;
    } else {
      for (const char* asked : {"entry:", "world view:", "login: terms", "tutorial", "nation:"}) {
        EXPECT_FALSE(result.Has(asked)) << asked << "\n" << result.output;
      }
    }
    // The panels through the real session: the data set's development 3 of the headquarters
    // (900 s, 19 experience of the 10 that level 1 needs) completed at once for ⌈900 / 120⌉
    // gold, and 50 tactic points at the day's first price.
    EXPECT_NE(last.find("panels (player information at level 1, TP 30 -> 80 for 13 gold, headquarters "
                        "development 3 started, completed for 8 gold, experience 19, headquarters level 1 -> 2)"),
              std::string::npos)
        << last;
    // The social stage: the development player's three welcome posts received at once (2
    // credits each), the first daily quest's reward taken, the beginner board leading to the
    // regular one and that to the mock's stamp event of seven; the mock's friends Anna and
    // Boris joined by the first offer's Clara, an offer to the first of the two recommended
    // (Elena), who stays listed; the one achievement reward waiting (the first level of
    // achievement 0: item 2, 2 credits); the new player at grade 0 (the lowest row, 16) and the
    // event list's six empty slots without banners.
    for (const char* line : {"social: 3 posts received, credit 99940 -> 99946", "social: daily quest of slot 0 rewarded",
                             "social: attendance boards beginner -> regular -> stamp event of 7 stamps",
                             "social: offer of Clara accepted, friends 2 -> 3",
                             "social: friend offer sent to Elena, still recommended: 2",
                             "social: achievement 0 level 1 rewarded, credit 99946 -> 99948",
                             "social: ranking grades with row 16 marked, event list of 6 slots"}) {
      EXPECT_TRUE(result.Has(line)) << line << "\n" << result.output;
    }
    // The supply depot: three boxes of the mock's 100 credit each, one grade-0 unit into grade 1,
    // one VP conversion of the mock's 100 credit, and resource farming from the tank icon. The
    // operation area: the mock's grade reward of 100 gold, the ended period's held cells (81
    // gold from the cell 4, 1), the new period offering the expanded start (no cell left open),
    // the top ranking, the two battles on record and a held cell's popup.
    EXPECT_NE(last.find("supply (supplies collected, credit +300, grade 1 0 -> 1, VP into credit +100, "
                        "resource farming opened and closed, grade reward gold +100, occupied cells collected "
                        "for gold +81, new period, expanded PvP start offered, top ranking opened and closed, "
                        "battle record of 2 opened and closed, held cell shown, area left)"),
              std::string::npos)
        << last;
    // The clans of the mock to join: its twenty ranked, the second by application (cancelled),
    // a name none has, and the fourth, which takes the player in at once. A kept player may be
    // in a clan already.
    EXPECT_NE(last.find(run.updated ? "clan join (ranking of 20 clans, applied to Clan 02, application cancelled, "
                                      "Clan 99 not found, joined Clan 04)"
                                    : "clan join ("),
              std::string::npos)
        << last;
    // The war of the clan joined: the member's two claims (the season's and the last war's; the
    // clan's is its master's), a battle refused to the member who joined today, the mock's three
    // records and twelve ranked clans.
    EXPECT_NE(last.find(run.updated ? "clan war (entered against Rival, 2 rewards claimed, 3 enemies, battle refused on the day of "
                                      "joining, 3 records, ranking of 12 clans, "
                                      "about read, war left)"
                                    : "clan war ("),
              std::string::npos)
        << last;
    // A clan day later (after the campaign battle) the member fights the war panel's first enemy,
    // whose post the mock leaves unguarded: the result shows the enemy's two flags taken and the
    // first of two attacks used; back in the base camp the war panel is reopened and reloads one
    // attack spent and the clan's flags, Clan 04's three and the two taken.
    EXPECT_NE(last.find(run.updated ? "clan war battle (won against Rival1, result flags +2, attacks 1 / 2, war panel "
                                      "reopened, clan flags 3 -> 5)"
                                    : "clan war battle ("),
              std::string::npos)
        << last;
    // Then out of Clan 04 through its management, and a clan of the player's own made from the
    // ranking's form, for the 100,000 credit the server granted before the war battle.
    EXPECT_NE(last.find(run.updated ? "clan leave (left Clan 04, created Harriers for 100000 credit)" : "clan leave ("),
              std::string::npos)
        << last;
    if (run.updated) {
      for (const char* line : {"request: RQ_StartATWBattle (game server)", "clan war battle: started against Rival1",
                               "clan war battle: won", "clan war battle: result shown, confirmed",
                               "clan war battle: back on the war panel, attacks left 2 -> 1, clan flags 3 -> 5"}) {
        EXPECT_TRUE(result.Has(line)) << line << "\n" << result.output;
      }
    }
    // The joint operation's hub: the mock player's personal reward of the first band claimed as
    // the hub opens it, the rival alone among the ranked (the player's score is 0), the previous
    // season viewed and left back to the hub. Then the building information's buttons: the
    // headquarters raised to the combat support's level 5, the first command of the first tree
    // learned at the data set's cost of 0 points, and the mock's spare unit of type 0 (unit 8)
    // posted in the one slot open at the support building's level 1. The campaign battle's order
    // of battle takes that command into its first slot.
    EXPECT_NE(last.find("joint operation (rewards claimed, honour +1750, players ranked: 1, previous season viewed, "
                        "headquarters level 2 -> 5, command 1 of tree 1 learned, free points 0, "
                        "unit 8 posted in support slot 0)"),
              std::string::npos)
        << last;
    EXPECT_TRUE(result.Has("battle: command 1 of tree 1 arranged in slot 1 of deck kind 0")) << result.output;
    for (const char* request : {"RQ_JointOperationReward", "RQ_JointOperationTopRankerInfo",
                                "RQ_PrevJointOperationTopRankerInfo", "RQ_BattleCommandActive",
                                "RQ_CombatSupportUnitSet"}) {
      EXPECT_TRUE(result.Has(std::string("request: ") + request + " (game server)")) << request;
    }
    // The shop family: the recruit page drew its twelve slots (the list renewed by the mock when
    // its time had come: three hours on), the VIP panel of the development player's level 1
    // browsed to 2, the event shop (no event packages in the data set) on its third page.
    EXPECT_NE(last.find("shop (recruit page of 12 slots"), std::string::npos) << last;
    // One unit recruited for gold: the mock stops on its renewed seed 0 × 1103515245 + 12345
    // modulo 12 = slot 9, which the roulette reaches after 9 + 13 steps; a gold package bought,
    // then a store package paid through the recording Java part and granted by the server, the
    // purchase keeper holding no receipt after. The count is the profile's as the server keeps it,
    // raised by the spares and the new units of the stages before.
    EXPECT_NE(last.find("recruited 1 unit for gold, the roulette ran 22 steps to slot 9, units 6 -> 7, "
                        "package 2 bought for gold, package 3 paid in the store and granted, no receipt left, "),
              std::string::npos)
        << last;
    for (const char* request : {"RQ_RecruitUnit", "RQ_PurchaseItem", "RQ_CheckIABStatus"}) {
      EXPECT_TRUE(result.Has(std::string("request: ") + request + " (game server)")) << request;
    }
    const std::string receiptSent = "request: RQ_IABPurchaseItem (game server)";
    const size_t firstSend = result.output.find(receiptSent);
    EXPECT_NE(firstSend, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(receiptSent, firstSend + 1), std::string::npos) << "the receipt went out once";
    // The growth fund once the server granted what it asks (VIP level 3, player level 10) and the
    // base camp loaded the player's blocks again: bought for its price, the first reward taken and the second
    // (level 20) still locked.
    EXPECT_NE(last.find("VIP level 1 browsing 1 -> 2, event shop on page 2, growth fund bought for 870 gold at VIP "
                        "level 3, reward of level 10 taken, the next locked)"),
              std::string::npos)
        << last;
    EXPECT_EQ(result.FirstOutOfOrder({"shop: VIP level 1 -> 3, player level 1 -> 10, granted by the server",
                                      "request: RQ_UserBasicInfo (game server)", "request: RQ_UserVipSystemInfo (game server)",
                                      "request: RQ_GrowthFundPurchase (game server)",
                                      "request: RQ_GrowthFundRewardItem (game server)"}),
              "")
        << result.output;
    for (const char* request : {"RQ_PurchaseTP", "RQ_BuildingDevelopment", "RQ_BuildingDevelopmentImmediatelyComplete",
                                "RQ_BuildingLevelUp", "RQ_PostList", "RQ_PostOpen", "RQ_DailyQuestReward",
                                "RQ_SupplyDepotGetSupplies", "RQ_SupplyDepotUpgradeResource", "RQ_SupplyDepotUseVP",
                                "RQ_RankingReward", "RQ_OccupiedReward", "RQ_UserOperationAreaInfo", "RQ_TopRankerInfo"}) {
      EXPECT_TRUE(result.Has(std::string("request: ") + request + " (game server)")) << request;
    }
    // The barracks after the level-up: the development player's four purchases (twenty slots) and
    // five more at the fifth price; opened again, its first row (sort 0: level, grade, type,
    // then spec) is spare unit 4 (spec 12: grade 4, type 2; unit 7 of spec 4 is of type 4), the
    // next its twin 5, whose slot 1 takes its first step; group 1 of the unit type guide shows
    // eleven sub types. A kept player has bought and upgraded before.
    const std::vector<std::string> army =
        run.updated ? std::vector<std::string>{"army: five slots bought for 120 gold, 25 rows",
                                               "army: barracks of 25 rows, unit 4 selected", "army: detail of unit 4",
                                               "army: stepped to unit 5", "army: slot 1 of unit 5 upgraded, step 0 -> 1",
                                               "army: unit type guide showing 11 sub types"}
                    : std::vector<std::string>{"army: five slots bought for ", "army: detail of unit ",
                                               "army: slot 1 of unit ", "army: unit type guide showing 11 sub types"};
    for (const std::string& line : army) EXPECT_TRUE(result.Has(line)) << line << "\n" << result.output;
    // The training centre at level 1 (one slot): unit 2 (the first neither main nor busy) of its
    // type 2, trained for the mock's few seconds and collected: the mock's 300 experience reach
    // level 2 (149), its 50 credit at success grade 1's 120 %.
    for (const char* line : {"training: slot 0 deploying unit 2 of type 2", "training: training started, ends in ",
                             "training: collected: unit 2 level 1 -> 2, credit +60"}) {
      EXPECT_TRUE(result.Has(line)) << line << "\n" << result.output;
    }
    for (const char* request : {"RQ_PurchaseUnitSlot", "RQ_UpgradeUnit", "RQ_TrainingStart", "RQ_TrainingComplete"}) {
      EXPECT_TRUE(result.Has(std::string("request: ") + request + " (game server)")) << request;
    }
    // The feeds on the spare units: the material kind's 500 experience each and 500 + 500 × 0.1
    // credit each; the twin's 1 point is limit raise 0's one step, ((120 × 1700 / 100) × 220 /
    // 100) × 1 credit at grade 2; the mock's sale price; the museum reward stored and shown; the
    // season lists of u % 4 ≠ 0 (9 of 12) and u % 4 = 0 with kind 1 (4).
    for (const char* line : {"army feed: main unit 1 -> 3, the player information back",
                             "army feed: unit 1 with units 4 and 5: +1000 experience for 1100 credit",
                             "army feed: unit 1 enhanced, experience 0 -> ", ", credit -1000, materials gone",
                             "army feed: unit 2 with its twin 6: 1 point, 1 step for 4488 credit",
                             "army feed: unit 2 limit raise 0 -> 1, the twin gone", "army feed: unit 7 sold, credit +100",
                             "army feed: museum kind 3 rewarded, its row marked, its detail open again",
                             "army feed: season list of 9 kinds, its bonus list of 4, kind 1 in both"}) {
      EXPECT_TRUE(result.Has(line)) << line << "\n" << result.output;
    }
    for (const char* request : {"RQ_ChangeMainUnit", "RQ_EnhanceUnit", "RQ_LimitRaiseUnit", "RQ_SellUnit",
                                "RQ_UserMuseumInfo", "RQ_MuseumReward"}) {
      EXPECT_TRUE(result.Has(std::string("request: ") + request + " (game server)")) << request;
    }
    // The agency at level 1 (two positions by the data set's figures): the mock's blueprint of
    // slot 0 (spec 1, grade 1) analysed advanced for 10 × 2 gold, its first collection failing
    // with one more resource, the retry offered for the same gold, the unit collected. The lab:
    // the player's two spec-10 units (grade 2) researched for 200 × 3 credit into spec 11, the
    // retry (3 left: 30 gold) rolling it on to spec 12 under its id, confirmed.
    for (const char* line : {"agency and lab: blueprint of unit 1 opened in slot 0, blueprints left 1",
                             "agency and lab: analysed advanced for 20 gold, attempts left 9",
                             "agency and lab: collected: failed, failures 1, upgrade resource 0/0 +1",
                             "agency and lab: retried advanced for 20 gold, attempts left 8",
                             "agency and lab: collected: the unit, ", " units, slot emptied",
                             "agency and lab: researched for 600 credit: unit ", " of spec 11, 3 retries left, both materials gone",
                             "agency and lab: retried for 30 gold: unit ", " of spec 12, 2 retries left",
                             "agency and lab: confirmed: unit "}) {
      EXPECT_TRUE(result.Has(line)) << line << "\n" << result.output;
    }
    EXPECT_NE(last.find("agency and lab (blueprint analysed on the retry, research retried once and confirmed)"),
              std::string::npos)
        << last;
    for (const char* request : {"RQ_IntelligenceAgencyOpenBluePrint", "RQ_IntelligenceAgencyAnalyzeBluePrint",
                                "RQ_IntelligenceAgencyAnalyzeComplete", "RQ_ResearchUnit", "RQ_ResearchReTry",
                                "RQ_ResearchConfirm"}) {
      EXPECT_TRUE(result.Has(std::string("request: ") + request + " (game server)")) << request;
    }
    // The clan world: the master (50 contribution and 100 points, and the joint operation's
    // member reward of 10 and 300 before) attends for the mock's 10 and 10, the clan's reward
    // follows, the list shows the five members with the master first, the applicant becomes the
    // sixth member, the shop's resource slot 8 is bought, building 1 goes from the world's level 0
    // to 1 (its panel showing 1 once the celebration ended), the notice typed in the settings is
    // the clan's after the mock's reply and the summary's OK closes the form, and the master
    // disbands the clan for the join stage.
    for (const char* line : {"clan: clan main of Ospreys, 5 members, grade 0",
                             "clan: attended, contribution 60 -> 70, clan points 400 -> 410",
                             "clan: clan reward taken, the supply notice shown", "clan: member list of 5 rows, first Guest_",
                             "clan: applicant admitted, admission rows 1 -> 0, 6 members",
                             "clan: shop slot 8 bought and sold out", "clan: building 1 upgraded, level 0 -> 1, shown 1",
                             "clan: notice changed to \"Meet at nine\", the summary closed the settings",
                             "clan: back on the clan main",
                             "clan: clan disbanded, the clan main closed"}) {
      EXPECT_TRUE(result.Has(line)) << line << "\n" << result.output;
    }
    for (const char* request : {"RQ_MyClanInfo", "RQ_ClanAttendance", "RQ_ClanAttendanceClanReward",
                                "RQ_ClanAcceptJoin", "RQ_ClanShopPurchaseResource", "RQ_ClanBuildingUpgrade",
                                "RQ_ClanNoticeChange", "RQ_ClanDisband"}) {
      EXPECT_TRUE(result.Has(std::string("request: ") + request + " (game server)")) << request;
    }
    // The terms of the first start through their panel; kept for the second.
    EXPECT_EQ(result.Has("login: terms shown, back ignored, one agree leaves confirm disabled, both enable it, "
                         "confirmed and saved"),
              run.updated)
        << result.output;
    // The options family through the real session: the music switched and saved (off, then on
    // again from the kept settings), the mock's coupon granted, the credits ended by a touch,
    // the player renamed.
    EXPECT_NE(last.find(std::string("options (music ") + (run.updated ? "on -> off" : "off -> on") +
                        " saved, coupon WELCOME2026 used, credits ended by a touch, nickname "),
              std::string::npos)
        << last;
    EXPECT_NE(last.find(" -> Osprey, chat message sent, 3 rows delivered, the last in the tray)"), std::string::npos)
        << last;
    for (const char* request : {"RQ_UseCoupon", "RQ_ChangeNickName"}) {
      EXPECT_TRUE(result.Has(std::string("request: ") + request + " (game server)")) << request;
    }
    // The battle stage: chosen on the battle selection panels, started through the battle-mode
    // update, played to a verdict; the player, granted level 10 for the growth fund one point below
    // level 11, levels up: level 11 has no reward package, so the second page names the next one,
    // level 15's (package 10004 of three items); the result confirmed and the base camp's blocks
    // loaded again with the server's new level.
    EXPECT_NE(last.find("battle won, levelled up after the battle and back in the base camp"), std::string::npos)
        << last;
    for (const char* line : {"battle selection: mode, camp, campaign 1 (story skipped), mission 1, briefing, Start",
                             "request: RQ_StartPVEBattle (game server)", "update: mode 2",
                             "scene: update -> battle",
                             "battle: started (campaign 1, mission 1)", "request: RQ_FirstContactOOB",
                             "request: RQ_PhaseRun", "request: RQ_BattleResult", "battle: won",
                             "battle: levelled up after the battle to level 11, reward page \"UI 20401 15\", 3 "
                             "rewards, tapped through",
                             "battle: result shown, confirmed", "scene: battle -> base camp",
                             "battle: back in the base camp at level 11",
                             // mission 1 won for the first time: the list comes back on the next one
                             "battle selection: back on campaign 1, mission 2",
                             // the challenge list of the server's day 1: five days, today in the middle
                             "request: RQ_ChallengeModeInfo (game server)",
                             "challenges: the list of five days (day day [today] day day)",
                             "challenges: backed out to the base camp"}) {
      EXPECT_TRUE(result.Has(line)) << line << "\n" << result.output;
    }
    // The versus stage: the operation area's box asks for a battle outside the grid, the battle
    // plays to the battle server's verdict through its own update, and the base camp it returns
    // to opens the operation area again (the versus return), which its back key leaves.
    EXPECT_NE(last.find(" and back in the base camp, versus battle "), std::string::npos) << last;
    EXPECT_NE(last.find(" from the operation area's box and back on the operation area, joint operation entered"),
              std::string::npos)
        << last;
    EXPECT_TRUE(result.Has("versus: won") || result.Has("versus: lost")) << result.output;
    const size_t pressed = result.output.find("versus: the operation area's expanded PvP start pressed");
    ASSERT_NE(pressed, std::string::npos) << result.output;
    size_t at = pressed;
    for (const char* line : {"request: RQ_StartPVPBattle (game server)", "scene: update -> battle",
                             "versus: started (expanded PvP)", "request: RQ_BattleResult (game server)",
                             "scene: battle -> base camp", "base camp: block 19/19 loaded",
                             // the box's start asks for no cell: one past the 23 × 20 grid
                             "versus: the start named row 23, column 20, outside the grid",
                             "versus: back on the operation area", "versus: operation area left"}) {
      at = result.output.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << " after the press\n" << result.output.substr(pressed);
    }
    // The joint operation's free entry: the battle mode's button, the hub's enter and the
    // briefing's Start; its result (the data set's operation has no stages, so no points) offers
    // the free restart (verdict 15), which the base camp sends once by itself; the second
    // result counts the mock's second entry, and its confirm brings back the battle mode with the
    // hub.
    EXPECT_NE(last.find("joint operation entered, restarted once, battle score +0, season score 0, entry 2, "
                        "back at the hub"),
              std::string::npos)
        << last;
    for (const char* line : {"joint operation battle: mode, hub, briefing, Start",
                             "joint operation battle: result (battle score +0, season score 0, entry 1), "
                             "restart verdict 15, restarted",
                             "joint operation battle: restarted by the base camp with 1 start",
                             "joint operation battle: second result (battle score +0, season score 0, entry 2), "
                             "confirmed",
                             "joint operation battle: back in the base camp with the battle mode and the hub"}) {
      EXPECT_TRUE(result.Has(line)) << line << "\n" << result.output;
    }
    // End to end through the real session on the mock game server, in this order: the building
    // information's buttons open the command tree and the combat support; then the hub, the
    // briefing, the battle, 600016, the restart (the base camp reloads the clan's information
    // whose time the result cleared, then sends the start), the second battle and the return.
    // Two starts in all: the briefing's and the base camp's one after the restart.
    EXPECT_EQ(result.FirstOutOfOrder(
                  {"joint operation: the headquarters' button 9 opened the command tree (400057)",
                   "request: RQ_BattleCommandActive (game server)", "joint operation: command 1 of tree 1 learned",
                   "joint operation: the combat support building's button 14 opened the combat support (400025)",
                   "request: RQ_CombatSupportUnitSet (game server)", "joint operation: unit 8 posted",
                   "battle: command 1 of tree 1 arranged", "joint operation battle: mode, hub, briefing, Start",
                   "request: RQ_StartJointOperation (game server)", "scene: update -> battle",
                   "joint operation battle: started", "request: RQ_BattleResult (game server)",
                   "joint operation battle: result (", "scene: battle -> base camp",
                   "request: RQ_MyClanInfo (game server)", "request: RQ_StartJointOperation (game server)",
                   "scene: update -> battle", "joint operation battle: restarted by the base camp with 1 start",
                   "request: RQ_BattleResult (game server)", "joint operation battle: second result (",
                   "scene: battle -> base camp", "joint operation battle: back in the base camp"}),
              "")
        << result.output;
    EXPECT_EQ(result.Count("request: RQ_StartJointOperation (game server)"), 2u) << result.output;
    // Every popup of the road shows a title and a text ("title | text (OK)"): the data set holds
    // each text the road's panels ask for.
    const std::vector<std::string> popups = result.LinesAfter("popup: ");
    EXPECT_FALSE(popups.empty()) << result.output;
    for (const std::string& popup : popups) {
      const size_t bar = popup.find(" | ");
      EXPECT_TRUE(bar != std::string::npos && bar > 0 && popup.size() > bar + 3 + std::string(" (OK)").size())
          << "popup: " << popup;
    }
  }
}

// The first start on a fresh writable folder whatever settings file it holds: none; one from the
// previous version (written before the choices of the first start were kept: no language,
// quality or world-view element, no account), whose own values stay; one cut short after naming
// a language, a quality and the terms, and garbage, both kept aside as setting.xml.bad and
// nothing of them read. Each asks everything and reaches the base camp; the file then holds the
// choices and the guest.
TEST(HeadlessRun, TheFirstStartAsksEverythingWhateverSettingsFileItFinds) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // setting.xml before the start
    bool keptBack;                    // then as setting.xml.bad
    std::vector<std::string> stays;   // in setting.xml afterwards
  };
  const std::string previous =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml_root><systemsetting><accountinfo/>"
      "<bgmsound>false</bgmsound><lastbattle>3</lastbattle><playspeed>2.000000</playspeed>"
      "<useterms>false</useterms></systemsetting></xml_root>\n";
  const std::string defaults = "<bgmsound>true</bgmsound>";
  for (const Case& c : {
           Case{"no file", std::nullopt, false, {defaults}},
           Case{"previous version", previous, false,
                {"<bgmsound>false</bgmsound>", "<lastbattle>3</lastbattle>", "<playspeed>2.000000</playspeed>"}},
           Case{"truncated",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml_root><systemsetting><languageindex>2"
                "</languageindex><graphicqualityindex>1</graphicqualityindex><useterms>tr",
                true, {defaults}},
           Case{"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe<xml_root", 19), true, {defaults}},
       }) {
    const test_support::TempDir data;
    if (c.file) data.write("writable/setting.xml", *c.file);
    const RunResult result = RunHeadless({"--data", data.path(), "--until-base-camp"});
    ASSERT_EQ(result.exitCode, 0) << c.name << "\n" << result.output;
    EXPECT_EQ(result.LastLine(), "OK: base camp loaded") << c.name << "\n" << result.output;
    EXPECT_EQ(result.FirstOutOfOrder(kFirstStart), "") << c.name << "\n" << result.output;
    EXPECT_EQ(result.Count("request: RQ_TutorialEnd (game server)"), 1u) << c.name << "\n" << result.output;
    const std::string saved = ReadFile(data.path() + "/writable/setting.xml");
    std::vector<std::string> held = {"<useterms>true</useterms>", "<languageindex>1</languageindex>",
                                     "<graphicqualityindex>0</graphicqualityindex>",
                                     "<playworldviewscenario>false</playworldviewscenario>", "<accountid type=\"1\">"};
    held.insert(held.end(), c.stays.begin(), c.stays.end());
    for (const std::string& value : held) {
      EXPECT_NE(saved.find(value), std::string::npos) << c.name << ": " << value << "\n" << saved;
    }
    const std::optional<std::string> bad = ReadFileIfAny(data.path() + "/writable/setting.xml.bad");
    EXPECT_EQ(bad.has_value(), c.keptBack) << c.name;
    if (c.keptBack && bad) {
      EXPECT_EQ(*bad, *c.file) << c.name;
    }
  }
}

// The short road: the settings written before the launch and a veteran player, so nothing of
// the first start shows.
TEST(HeadlessRun, PrewrittenSettingsKeepTheShortRoad) {
  const RunResult result = RunHeadless({"--prewritten-settings", "--until-base-camp"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.LastLine(), "OK: base camp loaded") << result.output;
  EXPECT_EQ(result.FirstOutOfOrder({"settings: setting.xml written", "scene: entry -> logo", "login: terms shown",
                                    "request: RQ_CreateAccount (account server)", "base camp: blocks loaded"}),
            "")
      << result.output;
  for (const char* asked : {"entry:", "world view:", "tutorial", "nation:"}) {
    EXPECT_FALSE(result.Has(asked)) << asked << "\n" << result.output;
  }
}

// A player without a nation: the base camp the battle returns to (its blocks known from the
// first entry) asks for one before it loads; the first flag's confirmation goes to the server,
// whose reply lets the load chain go on, and both keep the nation. On the display order of a
// device without a country code the first flag is country 65.
TEST(HeadlessRun, ABaseCampEnteredWithoutANationAsksForOneAndLoadsOnceConfirmed) {
  const RunResult result = RunHeadless({"--no-nation"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::string last = result.LastLine();
  EXPECT_EQ(last.rfind("OK: ", 0), 0u) << result.output;
  EXPECT_NE(last.find("base camp loaded, battle won"), std::string::npos) << last;
  EXPECT_NE(last.find(", nation 65 chosen on the return and kept; "), std::string::npos) << last;
  // Once only, on the return: the first entry came before the player's blocks.
  const std::string confirmed = "nation: the selection on entry, nation 65 confirmed";
  const size_t at = result.output.find(confirmed);
  ASSERT_NE(at, std::string::npos) << result.output;
  EXPECT_EQ(result.output.find(confirmed, at + 1), std::string::npos) << result.output;
  EXPECT_LT(result.output.find("scene: battle -> base camp"), at) << result.output;
  size_t next = at;
  for (const char* line : {"request: RQ_TutorialSetNation (game server)", "request: RQ_UserBasicInfo (game server)",
                           "base camp: block 19/19 loaded", "battle: back in the base camp"}) {
    next = result.output.find(line, next);
    ASSERT_NE(next, std::string::npos) << line << " after the confirmation\n" << result.output.substr(at);
  }
  EXPECT_EQ(result.output.find("request: RQ_TutorialSetNation"), result.output.find("request: RQ_TutorialSetNation", at))
      << result.output;
}

// A connection cut in the base camp's load chain is restored and the reply sent again: the run
// goes on to its end.
TEST(HeadlessRun, ACutInTheBaseCampIsRestoredAndTheRunSucceeds) {
  const RunResult result = RunHeadless({"--fault", "cut-in-base-camp"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.LastLine().rfind("OK: ", 0), 0u) << result.output;
  for (const char* line : {"request: RQ_RestoreConnection (game server)",
                           "request: RQ_RetransmitLastPacket (game server)",
                           "loaded (RQ_UserUnitList)", "base camp: block 19/19 loaded"}) {
    EXPECT_TRUE(result.Has(line)) << line << "\n" << result.output;
  }
}

// The road's faults: the game server's link cut at the transport between two block requests of
// the load chain, in the campaign battle's phase exchange (the phase run's reply lost), between a
// store purchase and its confirmation (the request lost) and again when the receipt keeper sends it
// again (granted, the reply lost), and the app to the background and back at each stage's end and
// in the next battle with its phase run outstanding. Each is followed by the session's restore and
// retransmit and the run ends OK; the server's ledger has the receipt taken and granted once (the
// retransmit's replay settles it: no third request) and each battle's result asked and counted
// once, and no phase is asked twice.
TEST(HeadlessRun, FaultsOnTheRoadAreRecoveredAndTheLedgerCountsEachOnce) {
  const RunResult result = RunHeadless({"--faults"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.LastLine().rfind("OK: ", 0), 0u) << result.output;
  struct Recovery {
    const char* line;
    const char* then;  // after the restore and the retransmit
  };
  for (const Recovery& fault : {
           Recovery{"fault: the game server's link cut between two block requests of the base camp's "
                    "load chain, after RQ_UserResourceInfo had its reply",
                    "base camp: block 19/19 loaded"},
           Recovery{"fault: the game server's link cut in the campaign battle's phase exchange, after "
                    "RQ_PhaseRun with its reply lost",
                    "request: RQ_BattleResult (game server)"},
           Recovery{"fault: the game server's link cut between a store purchase and its confirmation, "
                    "after RQ_IABPurchaseItem, the request lost",
                    "request: RQ_IABPurchaseItem (game server)"},
           Recovery{"fault: the game server's link cut between a store purchase sent again and its "
                    "confirmation, after RQ_IABPurchaseItem with its reply lost",
                    "shop: package 3 paid in the store and granted, no receipt left"},
           Recovery{"fault: background and back in a battle with its phase run outstanding",
                    "request: RQ_PhaseStartOOB (game server)"},
       }) {
    EXPECT_EQ(result.FirstOutOfOrder({fault.line, "request: RQ_RestoreConnection (game server)",
                                      "request: RQ_RetransmitLastPacket (game server)", fault.then}),
              "")
        << fault.line << "\n" << result.output;
  }
  EXPECT_EQ(result.Count("request: RQ_IABPurchaseItem (game server)"), 2u) << result.output;
  for (const char* stage : {"update", "login", "base camp", "panels", "shop", "battle selection", "battle",
                            "versus", "joint operation battle", "clan war battle", "clan leave"}) {
    const std::string line = std::string("fault: background and back at the end of ") + stage;
    EXPECT_EQ(result.Count(line + "\n") + result.Count(line + " (a request outstanding)\n"), 1u)
        << line << "\n" << result.output;
  }
  // One ledger line for each receipt and each battle, every battle started in the run.
  EXPECT_EQ(result.Count("ledger: purchase "), 1u) << result.output;
  EXPECT_EQ(result.Count("ledger: purchase receipt-headless asked 1, granted 1\n"), 1u) << result.output;
  size_t battles = 0;
  for (const char* start :
       {"RQ_StartPVEBattle", "RQ_StartPVPBattle", "RQ_StartJointOperation", "RQ_StartATWBattle"}) {
    battles += result.Count(std::string("request: ") + start + " (game server)");
  }
  EXPECT_EQ(battles, 5u) << result.output;
  EXPECT_EQ(result.Count("ledger: battle "), battles) << result.output;
  EXPECT_EQ(result.Count(" result asked 1, counted 1\n"), battles) << result.output;
  EXPECT_EQ(result.Count("request: RQ_BattleResult (game server)"), battles) << result.output;
  // Every battle's last phase run ends it; each other is followed by one phase start.
  EXPECT_EQ(result.Count("request: RQ_PhaseStartOOB (game server)") + battles,
            result.Count("request: RQ_PhaseRun (game server)"))
      << result.output;
}

// Each fault ends the run in its stage, naming what failed last and the popup that ended it.
TEST(HeadlessRun, FaultsEndTheRunInTheirStageNamingTheCause) {
  struct Case {
    const char* fault;
    const char* failure;  // the start of the last line
    const char* cause;    // also on it
  };
  for (const Case& c : {
           Case{"no-account-server", "FAILED at login: the app ended",
                "last request none (no server reached), popup \"UI 2 | System 500\""},
           Case{"refuse-server-list", "FAILED at update: the app ended, the connection failed",
                "last file /root/storage/dsif/10207.xml, popup \""},
           Case{"bad-crc", "FAILED at update: the app ended, the connection failed",
                "last file /update/kor/high/root/string/ui.xml, popup \""},
       }) {
    const RunResult run = RunHeadless({"--fault", c.fault});
    EXPECT_EQ(run.exitCode, 1) << c.fault << "\n" << run.output;
    const std::string last = run.LastLine();
    EXPECT_EQ(last.rfind(c.failure, 0), 0u) << c.fault << "\n" << run.output;
    EXPECT_NE(last.find(c.cause), std::string::npos) << c.fault << "\n" << last;
  }
}

// An account port already taken ends the run before any stage, naming the cause.
TEST(HeadlessRun, TakenAccountPortFailsAtTheServers) {
  const int taken = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(taken, 1), 0);
  ASSERT_EQ(::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const RunResult run = RunHeadless({"--account-port", std::to_string(ntohs(address.sin_port))});
  ::close(taken);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(run.LastLine().rfind("FAILED at servers: bind", 0), 0u) << run.output;
}

// The session the run makes at the login's Start has the run's account port before it first
// connects: a listener on the session's default port (3601: another run's servers, or here one
// that never answers) is never joined, and the requests reach this run's servers.
TEST(HeadlessRun, TheFirstConnectionGoesToTheRunsOwnAccountServer) {
  const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(3601);
  // A port another program holds already is the same case, without the count of joins.
  const bool held = ::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(holder, 8) == 0;
  const RunResult run = RunHeadless({"--until-base-camp", "--login-limit", "20"});
  if (held) {
    // A connection the run made to it waits in the queue, answered or not.
    const int joined = ::accept4(holder, nullptr, nullptr, SOCK_CLOEXEC);
    EXPECT_LT(joined, 0) << run.output;
    if (joined >= 0) ::close(joined);
  }
  ::close(holder);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.LastLine(), "OK: base camp loaded") << run.output;
  EXPECT_TRUE(run.Has("request: RQ_CreateAccount (account server)")) << run.output;
}

// A stage past its limit ends the run with the time-out, not a hang (a millisecond: an
// optimised build updates from nothing in less than a tenth of a second).
TEST(HeadlessRun, StageLimitEndsTheRun) {
  const RunResult run = RunHeadless({"--update-limit", "0.001"});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(run.LastLine().rfind("FAILED at update: time-out after 0.001 s", 0), 0u) << run.output;
}

// The servers alone: their addresses printed, the served folder answering, and a clean end on
// the terminate signal.
TEST(HeadlessRun, ServersOnlyServeUntilTerminated) {
  Child child = Spawn({"--servers-only"});
  ASSERT_NE(child.pid, 0);
  std::string output;
  ReadOutput(child, output, "waiting");
  const size_t at = output.find("update server http://127.0.0.1:");
  ASSERT_NE(at, std::string::npos) << output;
  const int port = std::atoi(output.c_str() + at + std::strlen("update server http://127.0.0.1:"));
  EXPECT_EQ(GetStatus(uint16_t(port), "/root/storage/dsif/10207.xml"), 200);
  EXPECT_EQ(GetStatus(uint16_t(port), "/update/kor/high/tarvesh.clf"), 200);
  EXPECT_EQ(GetStatus(uint16_t(port), "/../accounts.txt"), 404);
  ::kill(child.pid, SIGTERM);
  EXPECT_EQ(ExitCode(child), 0);
}

TEST(HeadlessRun, BadCommandLineIsRefused) {
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"--nope"}, {"--account-port", "70000"}, {"--fault", "x"}, {"--data"},
        {"--rounds", "0"}, {"--rounds", "1.5"}, {"--rounds", "1001"},
        {"--faults", "--update-url", "http://127.0.0.1:1"}}) {
    EXPECT_EQ(RunHeadless(flags).exitCode, 2) << flags[0];
  }
}

}  // namespace
