/*
 * Generates a complete set of game tables and their text files from a shape, using plain
 * arithmetic on ids, so equal input gives equal files. Each writer fills records and names side by
 * side, then passes the records through the edits for their table type just before they are
 * serialised. An edit therefore overrides the generated values, and its record number is a
 * zero-based position in the generated list. Texts are not touched by edits. Ids in one table
 * often refer to records in another, so ranges have to be changed together.
 */
#include "devserver/GameDataSet.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

#include "devserver/RoadTexts.h"
#include "devserver/StringFileWriter.h"
#include "devserver/TableFileWriter.h"

namespace test_support {
namespace {

std::string name(const char* table, unsigned id) {
  return std::string(table) + " " + std::to_string(id);
}

std::string name(const char* table, unsigned high, unsigned low) {
  return std::string(table) + " " + std::to_string(high) + "." + std::to_string(low);
}

// The format must hold exactly one unsigned conversion; a result longer than 63 characters is cut
// off.
std::string numbered(const char* format, unsigned n) {
  char path[64];
  std::snprintf(path, sizeof path, format, n);
  return path;
}

void writeTable(const TempDir& dir, const std::string& path, const TableFile& file) {
  dir.write(path, file.bytes());
}

// The records must be complete and in their final order when they come here, because edits find
// them by position.
TableFile editedTable(const RecordEdits& edits, uint8_t type, std::vector<RecordBytes> records) {
  return recordTable(type, edits.applied(type, std::move(records)));
}

std::vector<XmlElement> textEntries(const TextsById& texts) {
  std::vector<XmlElement> entries;
  for (const auto& [id, text] : texts) entries.push_back(entry("Index", id, {{"NAME", text}}));
  return entries;
}

XmlElement nameEntry(unsigned id, const std::string& text) {
  return entry("Index", id, {{"NAME", text}});
}

XmlElement commonEntry(unsigned id, const std::string& text) {
  return entry("Index", id, {{"NAME", text}, {"DESCRIPTION", text + " description"}});
}

XmlElement group(const char* element, const char* idAttribute, unsigned id,
                 std::vector<XmlElement> children) {
  // The call is qualified because the parameter `element` hides the function of that name.
  XmlElement outer = test_support::element(element);
  outer.attribute(idAttribute, std::to_string(id));
  outer.children = std::move(children);
  return outer;
}

// An outer element holding LEVEL entries first to last, named "<table> <id>.<level>".
XmlElement levelGroup(const char* element, unsigned id, unsigned first, unsigned last,
                      const char* table) {
  // Both ends are included: levels 1 to 4 of nation 5 are named "Bonus 5.1" to "Bonus 5.4".
  std::vector<XmlElement> levels;
  for (unsigned level = first; level <= last; ++level) {
    levels.push_back(entry("Index", level, {{"NAME", name(table, id, level)}}, "LEVEL"));
  }
  return group(element, "Index", id, levels);
}

// Writes the units and their upgrades together, since each unit record holds the ids of its nine
// upgrades. Record u - 1 of the unit table is unit u, and its upgrades begin at record 9 * (u - 1)
// of the upgrade table.
void writeUnits(const TempDir& dir, const GameDataSetShape& shape, const RecordEdits& edits) {
  std::vector<RecordBytes> units, upgrades;
  std::vector<XmlElement> unitTexts, upgradeTexts;
  for (unsigned u = 1; u <= shape.unitSpecs; ++u) {
    RecordBytes unit = tableRecord(1);
    // The remainders spread small values over the units: unit 70 gets 2, 6 and 0 in these three
    // bytes.
    unit.u16(0, uint16_t(u)).u8(2, uint8_t(u % 68)).u8(3, uint8_t(u % 8)).u8(4, uint8_t(u % 5));
    unit.u8(16, 5).u32(28 + 44, 1000 + u);
    // With armyFeed, bytes 17 to 22 rise from 20 to 70 in steps of ten. Only the last unit gets
    // byte 6 and the feed material experience, so changing unitSpecs moves that role to another
    // id.
    if (shape.armyFeed) {
      unit.u8(24, 1);
      for (unsigned raises = 0; raises < 6; ++raises) unit.u8(17 + raises, uint8_t(20 + 10 * raises));
      if (u == shape.unitSpecs) unit.u8(6, 1).u32(12, kFeedMaterialExperience);
    }
    for (unsigned slot = 0; slot < 9; ++slot) {
      // Ten ids are set aside per unit and nine used, so no two units share one: unit 3 has 30 to
      // 38. The ids fit their 16-bit fields up to unit 6552.
      const unsigned upgradeId = u * 10 + slot;
      unit.u16(86 + 2 * slot, uint16_t(upgradeId));
      upgrades.push_back(
          tableRecord(0).u16(0, uint16_t(upgradeId)).u16(4, uint16_t(slot)).u16(6, 3));
      upgradeTexts.push_back(commonEntry(upgradeId, name("Upgrade", upgradeId)));
    }
    units.push_back(unit);
    unitTexts.push_back(entry("Index", u,
                              {{"NAME", name("Unit", u)},
                               {"DESCRIPTION", name("Unit", u) + " description"},
                               {"SUBNAME", name("Unit", u) + " subname"}}));
  }
  writeTable(dir, "data/unitspec.dat", editedTable(edits, 1, units));
  writeTable(dir, "data/upgrade.dat", editedTable(edits, 0, upgrades));
  dir.write("string/unitspec.xml", stringTableFile(1, unitTexts));
  dir.write("string/upgrade.xml", stringTableFile(0, upgradeTexts));
}

// Writes the list that sorts campaigns into 18 slots, then a mission table and a text file for
// each campaign.
void writeCampaigns(const TempDir& dir, const GameDataSetShape& shape, const RecordEdits& edits) {
  std::vector<RecordBytes> lists;
  for (unsigned slot = 0; slot < 18; ++slot) {
    RecordBytes list = tableRecord(6);
    // The slot number is split into 2 × 3 × 3 positions: slot 13 becomes 1, 1, 1.
    list.u8(1, uint8_t(slot / 9)).u8(2, uint8_t(slot / 3 % 3)).u8(3, uint8_t(slot % 3));
    // Campaigns are dealt out in steps of 18, so slot 0 holds 1, 19, 37 and so on. A list has room
    // for 32, which covers campaigns up to 576.
    unsigned n = 0;
    for (unsigned c = slot + 1; c <= shape.campaigns && n < 32; c += 18)
      list.u16(4 + 2 * n++, uint16_t(c));
    // Slots without a campaign get no record. Those are the last ones, so a record's position
    // still equals its slot number.
    if (n) lists.push_back(list);
  }
  writeTable(dir, "campaign/campaign/campaignlist.cdl", editedTable(edits, 6, lists));
  for (unsigned c = 1; c <= shape.campaigns; ++c) {
    std::vector<RecordBytes> missions;
    XmlElement campaign = group("NODE", "CampaignIndex", c, {element("NAME", name("Campaign", c))});
    for (unsigned m = 1; m <= shape.missionsPerCampaign; ++m) {
      // Without playerLevelUps the missions give no experience. With it, mission 3 has 300 in both
      // fields.
      const uint32_t experience = shape.playerLevelUps ? 100 * m : 0;
      missions.push_back(
          missionRecord(uint16_t(m)).u8(8, uint8_t(m)).u32(28, 100 * m).u32(32, experience).u32(88, experience));
      campaign.child(entry("MissionIndex", m,
                           {{"NAME", name("Mission", c, m)},
                            {"SUBNAME", name("Mission", c, m) + " subname"},
                            {"DESCRIPTION", name("Mission", c, m) + " description"}}));
    }
    // The mission tables are written without the edits, so a RecordEdits cannot change them.
    writeTable(dir, numbered("campaign/data/%03u.cdf", c),
               campaignTable(uint16_t(c), uint8_t(c % 100), missions));
    dir.write(numbered("campaign/string/%03u.xml", c), stringTableFile(5, {campaign}));
  }
}

// The item packages of the player level rewards, and the UI texts of the level-up panel.
constexpr uint16_t kFirstLevelReward = 10001, kLastLevelReward = 10021;
constexpr unsigned kLevelRewardText = 20400, kNextLevelRewardText = 20401;

// Writes the shop tables and, in the same pass, the VIP, daily quest and achievement tables. Item
// i, package i, clan item i and clan package i belong together, and each stands at position i - 1
// of its table.
void writeShop(const TempDir& dir, const GameDataSetShape& shape, const RecordEdits& edits) {
  std::vector<RecordBytes> items, packages, clanItems, clanPackages;
  std::vector<XmlElement> itemTexts, packageTexts, clanPackageTexts;
  // Adds the record and its text in one step, so that no item is left without a name.
  const auto addItem = [&](unsigned i) {
    items.push_back(tableRecord(21).u16(0, uint16_t(i)).u8(4, uint8_t(i % 17)).u32(8, i));
    itemTexts.push_back(commonEntry(i, name("Item", i)));
  };
  for (unsigned i = 1; i <= shape.items; ++i) {
    addItem(i);
    // Each package holds the single item of its own id. With shopCurrencies byte 12 runs through 1
    // to 4, so package 6 gets 2; otherwise it is 0.
    packages.push_back(tableRecord(4).u16(0, uint16_t(i)).u32(4, 10 * i).u8(9, 1)
                           .u8(12, shape.shopCurrencies ? uint8_t((i - 1) % 4 + 1) : uint8_t{0})
                           .u8(19, 1).u16(20, uint16_t(i)));
    clanItems.push_back(tableRecord(25).u16(0, uint16_t(i)).u32(8, i));
    clanPackages.push_back(tableRecord(26).u16(0, uint16_t(i)).u32(4, i).u16(10, uint16_t(i)));
    packageTexts.push_back(commonEntry(i, name("Package", i)));
    clanPackageTexts.push_back(commonEntry(i, name("ClanPackage", i)));
  }
  for (uint16_t item : kGrowthFundRewardItems) {
    // Reward items within the normal range were added above; skipping them keeps each id from
    // appearing twice.
    if (shape.growthFundRewards && item > shape.items) addItem(item);
  }
  for (uint16_t package = kFirstLevelReward; shape.playerLevelUps && package <= kLastLevelReward; ++package) {
    // These packages hold items 1, 2 and 3, so the shape needs at least three items for them to
    // resolve. They come after the normal packages, whose positions they leave unchanged, and get
    // no text entry.
    packages.push_back(tableRecord(4).u16(0, package).u8(19, 3).u16(20, 1).u16(22, 2).u16(24, 3));
  }
  writeTable(dir, "data/item.dat", editedTable(edits, 21, items));
  writeTable(dir, "data/itempackage.dat", editedTable(edits, 4, packages));
  writeTable(dir, "data/clanshopitem.dat", editedTable(edits, 25, clanItems));
  writeTable(dir, "data/clanshopitempackage.dat", editedTable(edits, 26, clanPackages));
  dir.write("string/item.xml", stringTableFile(12, itemTexts));
  dir.write("string/itempackage.xml", stringTableFile(4, packageTexts));
  dir.write("string/clanshopitempackage.xml", stringTableFile(15, clanPackageTexts));

  std::vector<RecordBytes> vip;
  // Recruit weights asking for one slot of kind 7 (option 1 of the first group, block 1 of the
  // second) and none of kinds 6, 5, 4, 1 and 0: the other eleven are filled.
  for (unsigned level = 0; level < 16; ++level) {
    vip.push_back(tableRecord(20).u8(8, uint8_t(level)).u16(16, 10000).u16(28, 10000).u16(44, 10000).u16(52, 10000)
                      .u16(92, 10000).u16(100, 10000));
  }
  writeTable(dir, "data/vipbenefit.dat", editedTable(edits, 20, vip));

  std::vector<RecordBytes> quests;
  std::vector<XmlElement> questTexts;
  for (unsigned q = 1; q <= 9; ++q) {
    quests.push_back(tableRecord(22).u8(0, uint8_t(q)).u8(3, uint8_t(q)).u16(4, uint16_t(q)));
    questTexts.push_back(commonEntry(q, name("Quest", q)));
  }
  writeTable(dir, "data/dailyquest.dat", editedTable(edits, 22, quests));
  writeTable(dir, "data/dailyquestlist.dat", editedTable(edits, 23, {tableRecord(23)}));
  dir.write("string/dailyquest.xml", stringTableFile(13, questTexts));

  std::vector<RecordBytes> achievements;
  std::vector<XmlElement> achievementTexts;
  for (unsigned a = 0; a < 105; ++a) {
    RecordBytes achievement = tableRecord(24).u8(1, uint8_t(a)).u8(2, 2);
    // Only achievement 0 names a reward item here.
    if (a == 0) achievement.u16(4, kFirstAchievementReward);  // its first step's reward item
    achievements.push_back(achievement);
    achievementTexts.push_back(levelGroup("NODE", a, 0, 2, "Achievement"));
  }
  writeTable(dir, "data/achievement.dat", editedTable(edits, 24, achievements));
  dir.write("string/achievement.xml", stringTableFile(14, achievementTexts));
}

void writeBattle(const TempDir& dir, const RecordEdits& edits) {
  std::vector<RecordBytes> commands;
  std::vector<XmlElement> commandTexts;
  // The 60 records are in loop order, so an edit finds one at 20 * command + 4 * sub + level.
  for (unsigned command = 0; command < 3; ++command) {
    for (unsigned sub = 0; sub < 5; ++sub) {
      for (unsigned level = 0; level < 4; ++level) {
        commands.push_back(tableRecord(2)
                               .u8(0, uint8_t(command))
                               .u8(1, uint8_t(sub))
                               .u8(2, uint8_t(level))
                               .u16(8, 10));
        // The shifts bind tighter than the ors, giving one byte to each of command and sub, with
        // level above them: command 2, sub 3, level 1 is 2 + 768 + 65536 = 66306.
        const unsigned key = command | sub << 8 | level << 16;
        commandTexts.push_back(commonEntry(key, name("Command", key)));
      }
    }
  }
  writeTable(dir, "data/battlecommand.dat", editedTable(edits, 2, commands));
  dir.write("string/battlecommand.xml", stringTableFile(2, commandTexts));

  std::vector<RecordBytes> buffs;
  // Kinds and levels both start at 1, so a buff stands at position 5 * (kind - 1) + level - 1.
  for (unsigned kind = 1; kind <= 11; ++kind) {
    for (unsigned level = 1; level <= 5; ++level) {
      buffs.push_back(tableRecord(18).u8(2, uint8_t(kind)).u8(3, uint8_t(level)).u8(4, 2));
    }
  }
  writeTable(dir, "data/buff.dat", editedTable(edits, 18, buffs));

  std::vector<RecordBytes> nations;
  std::vector<XmlElement> nationTexts;
  for (unsigned nation = 0; nation < 68; ++nation) {
    nations.push_back(tableRecord(3).u16(0, uint16_t(nation)).u8(2, 4));
    nationTexts.push_back(levelGroup("NATION", nation, 1, 4, "Bonus"));
  }
  writeTable(dir, "data/nationalbonus.dat", editedTable(edits, 3, nations));
  dir.write("string/nationalbonus.xml", stringTableFile(3, nationTexts));

  std::vector<RecordBytes> operations;
  std::vector<XmlElement> operationTexts;
  for (unsigned op = 1; op <= 3; ++op) {
    operations.push_back(tableRecord(35).u16(0, uint16_t(op)).u8(8, 20));
    operationTexts.push_back(entry("Index", op,
                                   {{"NAME", name("Operation", op)},
                                    {"SUBNAME", "sub"},
                                    {"DESCRIPTION", "description"},
                                    {"PRECAUTIONS", "care"},
                                    {"TARGET", "target"}}));
  }
  writeTable(dir, "data/jointoperation.dat", editedTable(edits, 35, operations));
  dir.write("string/jointoperation.xml", stringTableFile(18, operationTexts));
}

// Writes the base's nine buildings, one table each, then the clan buildings, the operation area,
// the resource farming lists and the season's unit list.
void writeBuildings(const TempDir& dir, const GameDataSetShape& shape, const RecordEdits& edits) {
  // The order matters: a name's position is both the building's id and, plus 8, its table type.
  // "researchlab" at 5 is therefore table 13.
  const char* files[] = {"headquarters",   "barracks",           "armory",
                         "combatsupport",  "signalcorps",        "researchlab",
                         "trainingcenter", "intelligenceagency", "supplydepot"};
  std::vector<XmlElement> texts;
  for (unsigned b = 0; b < 9; ++b) {
    RecordBytes record = tableRecord(uint8_t(8 + b));
    record.u8(0, uint8_t(b));
    for (unsigned level = 1; shape.buildingDevelopments && level <= 15; ++level) {
      // Each level has four bytes, its number at 4 * level - 2 and the experience two bytes later:
      // level 1 uses offsets 2 and 4, level 15 uses 58 and 60.
      record.u8(4 * level - 2, uint8_t(level)).u16(4 * level, buildingExperienceNeeded(level));
      for (unsigned type = 1; type <= 3; ++type) {
        const BuildingDevelopmentRow row = buildingDevelopment(level, type);
        // A development row takes 12 bytes and a level three rows. Level 2, type 3 starts at 64 +
        // 36 + 24 = 124, and the last row of level 15 ends at 604.
        const size_t at = 64 + 36 * (level - 1) + 12 * (type - 1);
        record.u32(at, row.seconds).u32(at + 4, row.credits).u16(at + 8, row.first).u16(at + 10, row.second);
      }
    }
    // Only building 6 has these extra fields. The twelve option rows fill 620 to 759 and the
    // per-level bytes begin at 760, so neither range can grow without running into the other.
    if (shape.buildingDevelopments && b == 6) {
      constexpr uint8_t kSlots[15] = {1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5};
      for (unsigned level = 1; level <= 15; ++level) record.u8(752 + 8 * level, kSlots[level - 1]);
      record.u8(880, 5);
      for (unsigned option = 0; option < 12; ++option) {
        record.u32(620 + 12 * option, 100 * (option % 3 + 1)).u32(624 + 12 * option, 50);
      }
    }
    writeTable(dir, std::string("data/") + files[b] + ".dat",
               editedTable(edits, uint8_t(8 + b), {record}));
    texts.push_back(entry("Index", b, {{"NAME", name("Building", b)}, {"LEVEL_1", "first level"}}));
  }
  dir.write("string/building.xml", stringTableFile(7, texts));

  std::array<RecordBytes, 6> clan;
  std::vector<XmlElement> clanTexts;
  for (unsigned b = 0; b < 6; ++b) {
    clan[b] = tableRecord(uint8_t(28 + b));
    clan[b].u8(0, uint8_t(b));
    // The six records go into one file but have a table type each, so edits are applied one
    // building at a time. Only the first record is taken back: edits must address record 0, and an
    // appended record is dropped.
    clan[b] = edits.applied(uint8_t(28 + b), {clan[b]}).front();
    clanTexts.push_back(entry("Index", b, {{"NAME", name("ClanBuilding", b)}}));
  }
  writeTable(dir, "data/clanbuilding.dat", clanBuildingTable(clan));
  dir.write("string/clanbuilding.xml", stringTableFile(16, clanTexts));

  std::vector<RecordBytes> cells;
  for (unsigned row = 0; row < 23; ++row) {
    for (unsigned column = 0; column < 20; ++column) {
      const OperationAreaCell cell = operationAreaCell(row, column);
      // Cells are written row by row, so a cell's position is row * 20 + column.
      cells.push_back(RecordBytes(8)
                          .u8(0, uint8_t(row))
                          .u8(1, uint8_t(column))
                          .u8(2, cell.kind)
                          .u8(4, cell.rewardKind)
                          .u16(6, cell.amount));
    }
  }
  writeTable(dir, "data/operationarea.dat", editedTable(edits, 19, cells));

  std::vector<U16Pairs> farming(21);
  // Each list takes five campaigns in sequence, wrapping at the end: with three campaigns, list 4
  // holds 2, 3, 1, 2, 3. The max keeps the remainder from dividing by zero when there are none;
  // the lists then name campaign 1.
  for (unsigned list = 0; list < farming.size(); ++list) {
    for (unsigned n = 0; n < 5; ++n)
      farming[list].emplace_back(uint16_t(1 + (list + n) % std::max(1u, shape.campaigns)),
                                 uint16_t(1));
  }
  writeTable(dir, "data/resourcefarming.dat", resourceFarmingTable(farming));

  std::vector<uint16_t> normal, bonus;
  // Every fourth unit goes to the bonus list and the others to the normal one.
  for (unsigned u = 1; u <= shape.unitSpecs; ++u) (u % 4 ? normal : bonus).push_back(uint16_t(u));
  // Unit 1 is put at the head of the bonus list and stays in the normal list as well.
  if (shape.armyFeed && shape.unitSpecs >= 1) bonus.insert(bonus.begin(), 1);
  writeTable(dir, numbered("data/seasonunitlist_%u.dat", shape.seasonGroup),
             seasonUnitTable(normal, bonus));
}

void writeTextTables(const TempDir& dir, const GameDataSetShape& shape) {
  std::vector<XmlElement> ui, system;
  for (unsigned id = 1; id <= shape.texts; ++id) {
    ui.push_back(nameEntry(id, name("UI", id)));
    system.push_back(nameEntry(id, name("System", id)));
  }
  // The level reward captions end in " %d", a place for a number to be formatted in. They lie
  // outside the numbered range unless shape.texts reaches 20400.
  for (unsigned id : {kLevelRewardText, kNextLevelRewardText}) {
    if (shape.playerLevelUps) ui.push_back(nameEntry(id, name("UI", id) + " %d"));
  }
  if (shape.roadTexts) {
    // Numbered texts keep their ids: the first entry of an id is the one the client keeps.
    for (const auto& [table, texts] : {std::pair{&ui, roadUiTexts()}, std::pair{&system, roadSystemTexts()}}) {
      for (const RoadText& text : texts) {
        if (text.id > shape.texts) table->push_back(nameEntry(text.id, text.text));
      }
    }
  }
  dir.write("string/ui.xml", stringTableFile(9, ui));
  dir.write("string/system.xml", stringTableFile(8, system));

  std::vector<XmlElement> resources;
  // Eight entries of ten texts each. The attribute is written "INDEX" here, not "Index" as in the
  // other text tables.
  for (unsigned entryId = 0; entryId < 8; ++entryId) {
    XmlElement resource = group("NODE", "INDEX", entryId, {});
    for (unsigned slot = 0; slot < 10; ++slot) {
      resource.child(element("TEXT", name("Resource", entryId, slot))
                         .attribute("INDEX", std::to_string(slot)));
    }
    resources.push_back(resource);
  }
  dir.write("string/resource.xml", stringTableFile(10, resources));
}

}  // namespace

// Shared by the table writer and by callers that need the expected cost. Level 4, type 2 gives
// 600, 160, 10 and 1; a level or type out of range gives an empty row.
BuildingDevelopmentRow buildingDevelopment(unsigned level, unsigned type) {
  if (level < 1 || level > 15 || type < 1 || type > 3) return {};
  return {300 * type, 20 * type * level, uint16_t(5 * type), uint16_t(type - 1)};
}

uint16_t buildingExperienceNeeded(unsigned level) {
  return level >= 1 && level <= 15 ? uint16_t(10 * level) : 0;
}

// The value's type picks the overload and with it the number of bytes written, so a plain int
// literal is ambiguous and has to be cast. Nothing is checked here: the change is stored and runs
// in applied.
RecordEdits& RecordEdits::set(uint8_t type, size_t record, size_t offset, uint8_t value) {
  edits_.push_back({type, record, [=](RecordBytes& bytes) { bytes.u8(offset, value); }});
  return *this;
}

RecordEdits& RecordEdits::set(uint8_t type, size_t record, size_t offset, uint16_t value) {
  edits_.push_back({type, record, [=](RecordBytes& bytes) { bytes.u16(offset, value); }});
  return *this;
}

RecordEdits& RecordEdits::set(uint8_t type, size_t record, size_t offset, uint32_t value) {
  edits_.push_back({type, record, [=](RecordBytes& bytes) { bytes.u32(offset, value); }});
  return *this;
}

// The new record is copied into the stored change, so the caller's bytes may go away. Edits
// recorded earlier for the same record lose their effect.
RecordEdits& RecordEdits::replace(uint8_t type, size_t record, RecordBytes bytes) {
  edits_.push_back({type, record, [bytes](RecordBytes& old) { old = bytes; }});
  return *this;
}

RecordEdits& RecordEdits::append(uint8_t type, RecordBytes bytes) {
  edits_.push_back({type, kAppend, [bytes](RecordBytes& added) { added = bytes; }});
  return *this;
}

// Runs the stored changes for one table in the order they were recorded. It works on its own copy
// of the records and leaves the edits as they are, so one RecordEdits can serve several data sets.
// Edits for a type that no writer asks about have no effect and raise no error.
std::vector<RecordBytes> RecordEdits::applied(uint8_t type, std::vector<RecordBytes> records) const {
  for (const Edit& edit : edits_) {
    if (edit.type != type) continue;
    // Tested before the range check because kAppend marks a new record and is not a position. A
    // later edit can address the added record by its index.
    if (edit.record == kAppend) {
      records.emplace_back();
      edit.change(records.back());
    } else if (edit.record < records.size()) {
      edit.change(records[edit.record]);
    } else {
      // Thrown when the shape produced fewer records than the edit expects, for instance record 5
      // of a table with five.
      throw std::out_of_range("table " + std::to_string(type) + " has no record " + std::to_string(edit.record));
    }
  }
  return records;
}

OperationAreaCell operationAreaCell(unsigned row, unsigned column) {
  // Row 2, column 5 gives kind 1, reward kind 3 and amount 45. Cells of kind 0 have no reward
  // kind, and the amount is different for each cell of the 23 × 20 grid.
  const auto kind = uint8_t((row + column) % 3);
  return {kind, kind == 0 ? uint8_t(0) : uint8_t((row + column) % 5 + 1), uint16_t(row * 20 + column)};
}

void writeGameDataSet(const TempDir& writable, const GameDataSetShape& shape, const RecordEdits& edits) {
  writeUnits(writable, shape, edits);
  writeCampaigns(writable, shape, edits);
  writeShop(writable, shape, edits);
  writeBattle(writable, edits);
  writeBuildings(writable, shape, edits);
  writeTextTables(writable, shape);
}

std::string writeTexts(const TempDir& writable, const std::string& kind, const TextsById& texts) {
  // Checked before anything is written, so an unknown kind leaves the folder untouched.
  if (kind != "ui" && kind != "system") throw std::invalid_argument("no text table \"" + kind + "\"");
  const std::string file = "string/" + kind + ".xml";
  // Path and table number are the same as in writeTextTables, so this file stands in for the
  // generated one and has to hold every text the reader needs.
  writable.write(file, stringTableFile(kind == "ui" ? 9 : 8, textEntries(texts)));
  return file;
}

void writePackagedStrings(const TempDir& assets, unsigned textsPerLanguage) {
  for (unsigned language = 0; language < 6; ++language) {
    std::vector<XmlElement> texts;
    // The numbered texts should stop below 1000, where the fixed range begins, or an id would
    // appear twice.
    for (unsigned id = 1; id <= textsPerLanguage; ++id) {
      texts.push_back(nameEntry(id, name("Language", language, id)));
    }
    // The choice panels' texts; 1103 takes the quality's name.
    for (unsigned id = 1000; id <= 1107; ++id) {
      texts.push_back(nameEntry(id, name("Language", language, id) + (id == 1103 ? " %s" : "")));
    }
    assets.write(numbered("string/system_%02u.xml", language),
                 stringTableFile(17, {group("NODE", "LanguageIndex", language, texts)}));
  }
}

}  // namespace test_support
