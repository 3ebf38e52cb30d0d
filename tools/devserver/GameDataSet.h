#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "devserver/TableFileWriter.h"
#include "devserver/TempDir.h"

// A complete synthetic game data set: every table file of the load order, every campaign file
// that the campaign list names, every downloaded string file and one season unit list, written
// below a writable folder; and the packaged language strings, written below an asset folder.
//
// Contents follow fixed rules so that tests can predict them:
// - unit specification id u (1 to unitSpecs): nation u % 68, grade u % 8, unit type u % 5,
//   upgrade ids u * 10 + slot (slots 0 to 8), each an upgrade record of its own;
// - campaign c (1 to campaigns) sits in campaign-list slot s = (c − 1) % 18 (first 0,
//   camp s / 9, third s / 3 % 3, step s % 3), requires player level c % 100 and holds missions
//   1 to missionsPerCampaign; mission m's tactic point cost is m;
// - items, item packages, clan shop items and packages have ids 1 to items;
// - battle commands: command 0 to 2, sub-command 0 to 4, level 0 to 3; buffs: kind 1 to 11,
//   level 1 to 5; national bonuses: nations 0 to 67; VIP levels 0 to 15 (each with recruit
//   weights asking for one slot of kind 7, the other eleven filled); daily quests 1 to 9;
//   achievements 0 to 104 of three steps, each rewarding item 0 (none) but achievement 0's
//   first step (kFirstAchievementReward); joint operations 1 to 3; every operation-area cell;
// - texts are "<Table> <id>" ("Unit 7", "UI 12", "System 3", "Mission 7.2" for campaign 7
//   mission 2, "Language 2.1000" for language 2 text 1000); UI and system texts have ids 1 to
//   texts, and with roadTexts also the development texts of the headless road above those.
namespace test_support {

struct GameDataSetShape {
  unsigned unitSpecs = 12;
  unsigned campaigns = 3;
  unsigned missionsPerCampaign = 2;
  unsigned items = 10;
  unsigned texts = 20;
  unsigned seasonGroup = 1;  // data/seasonunitlist_<group>.dat
  // Development records in every building record (buildingDevelopment below), and the training
  // centre's slots (1, 1, 2, 2, 3 at levels 1 to 5, 4 from level 9, 5 at 15 and during its
  // special effect) and bases (experience 100 × (option + 1), credit 50 for every type and time
  // option); without, a building record holds only its id.
  bool buildingDevelopments = false;
  // Player levels gained in battle: mission m gives 100·m experience on every clear, the level
  // rewards' item packages 10001 to 10021 each hold items 1 to 3 (not on sale), and UI texts
  // 20400 and 20401 are formats of a level ("UI 20400 %d").
  bool playerLevelUps = false;
  // What the army's feeds need of the data: every kind listed in the museum with the maximum
  // levels 20, 30 … 70 by limit raises done; the last kind (unitSpecs) of material kind 1 worth
  // kFeedMaterialExperience; kind 1 in both season lists. Without, no kind is museum-listed,
  // every maximum level is 0 and the lists are disjoint.
  bool armyFeed = false;
  // Item packages sold in the four currencies by turns: package i for credits, gold, store money
  // and honour points as (i - 1) % 4 is 0 to 3. Without, no package names a currency.
  bool shopCurrencies = false;
  // What the intelligence agency and the research lab need: the players hold blueprints,
  // research material and two spare units of one grade (MockPlayer.h), and the servers' data set
  // takes the agency's and the lab's figures (ArmyLabFigures.h).
  bool armyLab = false;
  // The texts of the headless run's default road above texts (RoadTexts.h).
  bool roadTexts = false;
  // The growth fund's six reward items, 756 to 761 (kGrowthFundRewardItems), besides items 1 to
  // items, by the items' rule; the fund's panel makes a row only for a reward item it finds.
  bool growthFundRewards = false;
};
constexpr uint32_t kFeedMaterialExperience = 500;
constexpr uint16_t kGrowthFundRewardItems[] = {756, 757, 758, 759, 760, 761};
// The reward of achievement 0's first step: credit (item i is of kind i % 17 and adds i).
constexpr uint16_t kFirstAchievementReward = 2;

// A building's development of type 1 to 3 at level 1 to 15 when the shape has them: 300·t s,
// 20·t·L credits, 5·t of the first building resource and t − 1 of the second (experience
// 5·t + 2·(t − 1): 5, 12, 19); the level asks the headquarters (the player, for the
// headquarters) for level L and needs 10·L experience. Zero outside those ranges.
struct BuildingDevelopmentRow {
  uint32_t seconds = 0;
  uint32_t credits = 0;
  uint16_t first = 0;
  uint16_t second = 0;
  uint32_t experience() const { return first + 2u * second; }
};
BuildingDevelopmentRow buildingDevelopment(unsigned level, unsigned type);
uint16_t buildingExperienceNeeded(unsigned level);

// Changes a test makes to the set's tables of fixed-size records (those written record by record:
// units, upgrades, the campaign list, shop, battle, building, clan building and operation-area
// tables; a clan building table 28 to 33 holds its one record 0), applied
// in the order given to the records of a table type, by their position in the file (0 first),
// before the file is written. An edit of a record the table lacks throws std::out_of_range.
class RecordEdits {
 public:
  // One field, little-endian at the byte offset of the record.
  RecordEdits& set(uint8_t type, size_t record, size_t offset, uint8_t value);
  RecordEdits& set(uint8_t type, size_t record, size_t offset, uint16_t value);
  RecordEdits& set(uint8_t type, size_t record, size_t offset, uint32_t value);
  // The whole record.
  RecordEdits& replace(uint8_t type, size_t record, RecordBytes bytes);
  // A record after the last.
  RecordEdits& append(uint8_t type, RecordBytes bytes);

  // The records of the type with the edits made.
  std::vector<RecordBytes> applied(uint8_t type, std::vector<RecordBytes> records) const;

 private:
  static constexpr size_t kAppend = std::numeric_limits<size_t>::max();
  struct Edit {
    uint8_t type;
    size_t record;  // kAppend: a new record
    std::function<void(RecordBytes&)> change;
  };
  std::vector<Edit> edits_;
};

void writeGameDataSet(const TempDir& writable, const GameDataSetShape& shape = {},
                      const RecordEdits& edits = {});

// The data set's operation-area cell (row 0 to 22, column 0 to 19) before edits: kind (row +
// column) % 3, and for an occupiable (1) or home (2) cell the reward kind (row + column) % 5 + 1
// (0 for a plain one) of amount row × 20 + column.
struct OperationAreaCell {
  uint8_t kind = 0, rewardKind = 0;
  uint16_t amount = 0;
};
OperationAreaCell operationAreaCell(unsigned row, unsigned column);

// The UI ("ui", string/ui.xml) or system ("system", string/system.xml) text table written anew
// with just these texts; returns the file's path below the folder. Another kind throws
// std::invalid_argument.
using TextsById = std::vector<std::pair<int, std::string>>;
std::string writeTexts(const TempDir& writable, const std::string& kind, const TextsById& texts);

// string/system_00.xml to string/system_05.xml; file n holds language n, texts 1 to count and
// the choice panels' 1000 to 1107 ("Language <n>.<id>", 1103 followed by " %s").
void writePackagedStrings(const TempDir& assets, unsigned textsPerLanguage = 5);

}  // namespace test_support
