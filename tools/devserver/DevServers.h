#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DataFileLoader.h"
#include "devserver/GameDataSet.h"
#include "devserver/LoopbackHttpServer.h"
#include "devserver/MockAccountServer.h"
#include "devserver/MockGameServer.h"
#include "devserver/TempDir.h"
#include "devserver/UpdateServerFiles.h"

// The development servers of a headless run, all on 127.0.0.1: the update server serving a
// folder it writes itself (the server list of the client version naming this server and the
// loopback account server with status 4, the client file list with every CRC-32, and every
// downloaded file of the synthetic game data set), the mock account server and the mock game
// server with the battle server stand-in. Players the game server creates have finished every
// tutorial and chosen a nation (unless the options say otherwise). Everything stops when the
// object goes away.
namespace devserver {

struct DevServersOptions {
  uint16_t accountPort = 3601;  // 0: a free port
  std::string servedFolder;     // written and served; empty: a temporary folder
  std::string content = "kor/high";  // "<language>/<quality>" of the client's settings
  int clientVersion = 10207;
  test_support::GameDataSetShape shape;
  // Faults to show: the server list answered 404; one file served with bytes its listed CRC-32
  // does not match (its path, empty for none).
  bool refuseServerList = false;
  std::string badCrcFile;
  // The first reply to the base camp's unit-list request lost in a cut connection: the session
  // must restore it and have the reply sent again.
  bool cutInBaseCamp = false;
  // Every player made masters the development clan world (JoinClanWorld), whose shop the
  // data set's clan tables (ClanShopSampleTables) stock.
  bool clanWorld = false;
  // Every player made has not chosen a nation yet (0): the base camp's entry asks for one.
  bool nationless = false;
  // Every player the account server creates is new: no nation and no tutorial begun (status 0),
  // so that the basic tutorial runs on its first base camp. Kept accounts come back as veterans.
  bool freshPlayers = false;
  // The account ids known, one a line: read at the start (each account's player made again,
  // a veteran) and written back when the servers stop, so that a later run signs in with them.
  // Empty: none kept.
  std::string accountsFile;
};

class DevServers {
 public:
  static constexpr uint16_t kVeteranNation = 1;

  explicit DevServers(const DevServersOptions& options = {});
  ~DevServers();
  DevServers(const DevServers&) = delete;
  DevServers& operator=(const DevServers&) = delete;

  // "http://127.0.0.1:<port>", without a trailing '/'.
  std::string UpdateUrl() const { return m_http.url(""); }
  uint16_t AccountPort() const { return m_account->GetPort(); }
  uint16_t GamePort() const { return m_game->GetPort(); }
  // The files served below the content folder's root, as the client lists them.
  size_t FileCount() const { return m_fileCount; }

  test_support::LoopbackHttpServer& Http() { return m_http; }
  MockAccountServer& Account() { return *m_account; }
  MockGameServer& Game() { return *m_game; }

  // Every tutorial finished, a nation chosen, VIP grade 1 (its counters fresh for a day from
  // the creation), the credit and building resources of a few developments, and one experience
  // point below the next level.
  static void MakeVeteran(MockPlayer& player);
  // No nation and no tutorial begun; the rest stays as it was made.
  static void MakeFresh(MockPlayer& player);
  // Whether battles are answered by the battle server stand-in, on the served tables.
  bool HasBattleStandIn() const { return m_battles; }

 private:
  // Every table file of the content into the stand-in's tables; false at the first refused.
  bool LoadTables(const test_support::UpdateContent& content);

  const std::string m_accountsFile;
  std::unique_ptr<test_support::TempDir> m_folder;
  test_support::LoopbackHttpServer m_http;
  CDataFileLoader m_tables;  // the battle stand-in's, outliving the game server
  bool m_battles = false;
  std::unique_ptr<MockGameServer> m_game;
  std::unique_ptr<MockAccountServer> m_account;
  size_t m_fileCount = 0;
};

}  // namespace devserver
