/*
 * Starts a whole set of loopback servers in one constructor: it writes the update content to disk,
 * serves it over HTTP, loads the same bytes into the battle tables, then starts the game server
 * and lastly the account server. The game server is given pointers into those tables, and the
 * account server is given the game server's port, so this order is fixed. New players pass through
 * a chain of shaping steps chosen by the options. Account ids can be carried from one run to the
 * next through a text file, read at construction and written back at destruction.
 */
#include "devserver/DevServers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "data/PlayerLevels.h"
#include "devserver/BattleServer.h"
#include "devserver/ArmyLabFigures.h"
#include "devserver/ClanShopAssortment.h"
#include "devserver/ClientFiles.h"
#include "devserver/UpdateServerFiles.h"
#include "protocol/C2GS.h"

namespace devserver {
namespace {

namespace fs = std::filesystem;

// Every regular file below root as (path relative to root, bytes), in path order.
std::vector<std::pair<std::string, std::string>> FilesBelow(const std::string& root) {
  // Paths are made relative and written with '/' on every platform, since they become the names in
  // the served file list. Sorting removes the unspecified order of the directory walk.
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files.emplace_back(fs::relative(entry.path(), root).generic_string(),
                       std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The content of a served update: the downloaded half of the game data set and the screen
// files, written in place below the served folder, each folder listed with its record.
test_support::UpdateContent GameDataContent(const test_support::TempDir& served,
                                            const DevServersOptions& options) {
  test_support::UpdateContent content;
  content.content = "update/" + options.content;
  content.headerVersion = options.clientVersion;
  const test_support::TempDir root(served.path() + "/" + content.content + "/root");
  // Edits are collected first and handed over together, because writeGameDataSet applies them
  // while it writes the tables.
  test_support::RecordEdits edits = options.clanWorld ? ClanShopSampleTables() : test_support::RecordEdits{};
  if (options.shape.armyLab) test_support::addArmyLabFigures(edits);
  test_support::writeGameDataSet(root, options.shape, edits);
  test_support::writeDownloadedClientFiles(root, options.shape.unitSpecs);
  // The files are read back only after both writers are done, so the list and its checksums cover
  // exactly what lies on disk.
  content.files = FilesBelow(root.path());
  content.folders = test_support::recordFolders(content.files);
  return content;
}

}  // namespace

void DevServers::MakeVeteran(MockPlayer& player) {
  std::fill(std::begin(player.tutorial.States), std::end(player.tutorial.States), uint8_t{255});
  player.basic.Profile.Nation = kVeteranNation;
  // Enough to develop a building and buy tactic points: VIP grade 1 with the day's counters.
  uint32_t* amounts = player.resources.Amounts;
  amounts[_sUserResourceInfo::kCredit] = 100'000;
  amounts[_sUserResourceInfo::kConstructionMaterial] = 1'000;
  amounts[_sUserResourceInfo::kEngineers] = 1'000;
  player.vip.VipLevel = 1;
  player.vip.CountersTime = player.basic.NewUserEventStart + 86'400;
  // One experience point below the next level: a battle won with experience levels them up.
  player.detail.Experience = player_levels::Experience(player.basic.Profile.Level + 1u) - 1;
}

// Run after MakeVeteran, it takes back only the tutorials and the nation; the credits, VIP grade
// and experience set there remain.
void DevServers::MakeFresh(MockPlayer& player) {
  std::fill(std::begin(player.tutorial.States), std::end(player.tutorial.States), uint8_t{0});
  player.basic.Profile.Nation = 0;
}

DevServers::DevServers(const DevServersOptions& options)
    : m_accountsFile(options.accountsFile),
      m_folder(options.servedFolder.empty()
                   ? std::make_unique<test_support::TempDir>()
                   : std::make_unique<test_support::TempDir>(options.servedFolder)) {
  const test_support::UpdateContent content = GameDataContent(*m_folder, options);
  m_fileCount = content.files.size();
  test_support::writeUpdateServerFolder(*m_folder, options.clientVersion, m_http.url("/update/"),
                                        content,
                                        {{1, "Loopback", "127.0.0.1", 4, int(options.shape.seasonGroup)}});
  m_http.serveFolder(m_folder->path());
  if (options.refuseServerList) {
    m_http.route("/root/storage/dsif/" + std::to_string(options.clientVersion) + ".xml",
                 {test_support::LoopbackHttpServer::Reply::Body, 404, "refused"});
  }
  // Only the reply changes. The file list was already written from the real bytes, so its CRC-32
  // no longer fits what is sent.
  if (!options.badCrcFile.empty()) {
    m_http.route("/update/" + options.content + "/root/" + options.badCrcFile,
                 {test_support::LoopbackHttpServer::Reply::Body, 200, "not the listed bytes"});
  }

  MockGameServerOptions game;
  game.shape = options.shape;
  const bool clanWorld = options.clanWorld;
  const bool nationless = options.nationless;
  const bool fresh = options.freshPlayers;
  // The flags are captured by value because the game server keeps the function beyond the life of
  // `options`. The nation is cleared after MakeVeteran, which would otherwise set it again.
  const auto remade = [clanWorld, nationless](MockPlayer& player) {
    MakeVeteran(player);
    if (nationless) player.basic.Profile.Nation = 0;
    if (clanWorld) JoinClanWorld(player, player.basic.NewUserEventStart);
  };
  game.shapeNewPlayer = [remade, fresh](MockPlayer& player) {
    remade(player);
    if (fresh) MakeFresh(player);
  };
  m_battles = LoadTables(content);
  if (m_battles) game.standIn = MockBattleStandIn{std::make_shared<BattleServer>(m_tables)};
  // Loaded before the game server starts and never written after: read by its threads.
  if (m_battles) game.clanShopTables = &m_tables.GetDataDeposit();
  m_game = std::make_unique<MockGameServer>(std::move(game));
  // The normal answer is fetched before it is replaced, then used twice: first wrapped in a cut,
  // then plain for the repeated request.
  if (options.cutInBaseCamp) {
    const MockAnswer plain = m_game->AnswerOf(C2GS::Rmi_RQ_UserUnitList);
    m_game->SetAnswer(C2GS::Rmi_RQ_UserUnitList, answers::Sequence({answers::Cut(plain), plain}));
  }

  MockAccountServerOptions account;
  account.port = options.accountPort;
  account.gameServerHost = "127.0.0.1";
  account.gameServerPort = m_game->GetPort();
  m_account = std::make_unique<MockAccountServer>(std::move(account));
  // Kept accounts get their players here through `remade` alone, not through the step that applies
  // MakeFresh, so they return as veterans even with freshPlayers set. Blank lines in the file are
  // skipped.
  if (!m_accountsFile.empty()) {
    std::ifstream known(m_accountsFile);
    for (std::string id; std::getline(known, id);) {
      if (id.empty()) continue;
      MockPlayer player = NewPlayer(m_account->AddAccount(id).userId, m_game->ServerTime(), options.shape);
      remade(player);
      m_game->AddPlayer(player);
    }
  }
}

// Picks the tables by their last four characters; the length test keeps the subtraction from
// wrapping on short paths. Other files, such as the ".cdl" campaign list and the ".xml" texts, are
// passed over. Tables loaded before a refused one stay loaded.
bool DevServers::LoadTables(const test_support::UpdateContent& content) {
  for (const auto& [path, bytes] : content.files) {
    const bool table = path.size() > 4 && (path.compare(path.size() - 4, 4, ".dat") == 0 ||
                                           path.compare(path.size() - 4, 4, ".cdf") == 0);
    if (table && m_tables.GetDataDeposit().DataLoadFromBuffer(
                     reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size())) != 0) {
      return false;
    }
  }
  return true;
}

// The body runs before the members are destroyed, so the account server can still be asked for its
// accounts. Afterwards the members go in reverse order of declaration: the account server, then
// the game server, then the tables it reads.
DevServers::~DevServers() {
  if (m_accountsFile.empty()) return;
  std::ofstream known(m_accountsFile, std::ios::trunc);
  for (const auto& account : m_account->Accounts()) known << account.first << '\n';
}

}  // namespace devserver
