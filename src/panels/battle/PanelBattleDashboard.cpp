/*
 * Shows the state of a running battle: kind badge, score board, player names, phase, objective
 * with its gauge, gained units and the status banner. InitBattle comes first, since it stores the
 * kind that the objective texts depend on and picks the board for it. After that the setters each
 * refresh their own part, and most nodes are looked up by tag at every call, a missing one being
 * skipped. The banner's animations are tracked by two flags so that a new status can stop the old
 * one.
 */
#include "panels/battle/PanelBattleDashboard.h"

#include <string>

#include "battlescene/scene/BattleScene.h"
#include "battlescene/scene/BattleStartInfo.h"
#include "data/DataFileLoader.h"
#include "data/TextFormat.h"
#include "data/tables/UnitRecords.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/battle/PanelNodes.h"
#include "platform/Macro.h"
#include "state/UserInfoMgr.h"
#include "ui/GaugeBar.h"

namespace {

using engine::FadeIn;
using engine::FadeTo;
using engine::ScaleTo;
using engine::Spawn;

constexpr unsigned short kFirstContactPhase = 20014;
constexpr unsigned short kPhaseFormat = 20015;
constexpr unsigned short kAttemptFormat = 13136;
constexpr uint8_t kTargetSelectFirst = 7;
constexpr uint8_t kTargetSelectLoop = 8;
constexpr uint8_t kPhaseEnd = 3;

std::string UiText(const CDataFileLoader& loader, unsigned short id) {
  const char* text = loader.GetUIString(id);
  // A std::string must not be built from a null pointer, so a missing text becomes an empty one.
  return text ? text : "";
}

std::string Formatted(const CDataFileLoader& loader, unsigned short id,
                      std::initializer_list<TextArg> args) {
  const char* format = loader.GetUIString(id);
  return format ? FormatText(format, args) : "";
}

// The pulse a banner child repeats once it is in place.
engine::Action* Pulse(float rest) {
  // One round takes 0.2 + 0.3 seconds plus the rest: 1.1 seconds for a rest of 0.6. It ends at
  // scale 1 and opacity 255, so the node should start there for a smooth loop.
  return engine::RepeatForever::create(engine::Sequence::create(
      {Spawn::create({ScaleTo::create(0.2f, 0.96f), FadeTo::create(0.2f, 204)}),
       Spawn::create({ScaleTo::create(0.3f, 1.0f), FadeTo::create(0.3f, 255)}),
       engine::DelayTime::create(rest)}));
}

}  // namespace

// Picks title and text by battle kind, and for a campaign by objective as well. The joint
// operation has one fixed pair, any other kind that is not a campaign uses the versus pair, and an
// unknown campaign objective gives two empty strings.
ObjectiveTexts BattleObjectiveTexts(const CDataFileLoader& loader, uint8_t battleKind,
                                    uint8_t objective, uint8_t a, uint8_t b) {
  // Below 2 picks the singular wording, so 0 is worded like 1.
  const bool oneA = a < 2;
  const bool oneB = b < 2;
  const auto versus = [&](unsigned short title) {
    // With a = 1 and b = 3 this is text 20007. The arguments go in as b, then a, unlike the
    // joint-operation text, which takes a first.
    const unsigned short text = oneA ? (oneB ? 20006 : 20007) : (oneB ? 20008 : 20009);
    return ObjectiveTexts{UiText(loader, title), Formatted(loader, text, {int(b), int(a)})};
  };
  if (battleKind == eBattleKind_JointOperation) {
    return {UiText(loader, 20025), Formatted(loader, 20026, {int(a), int(b)})};
  }
  if (battleKind != eBattleKind_Campaign) return versus(20019);
  switch (objective) {
    case 0: return {UiText(loader, 20016), Formatted(loader, oneA ? 20001 : 20002, {int(a)})};
    case 1: return {UiText(loader, 20017), Formatted(loader, oneB ? 20003 : 20004, {int(b)})};
    case 2: return {UiText(loader, 20018), Formatted(loader, 20005, {int(b)})};
    case 3: return versus(20019);
    case 4: {
      const unsigned short text = oneA ? (oneB ? 20010 : 20011) : (oneB ? 20012 : 20013);
      return {UiText(loader, 20020), Formatted(loader, text, {int(b), int(a)})};
    }
    default: return {};
  }
}

CPanelBattleDashboard* CPanelBattleDashboard::create(CSceneBase* scene) {
  auto* panel = new CPanelBattleDashboard;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelBattleDashboard::initWithSceneBase(CSceneBase* scene) {
  m_scene = battle_panels::InitFromLayout(*this, scene, kLayout);
  if (!m_scene) return false;
  return true;
}

engine::Node* CPanelBattleDashboard::Node(int tag) const {
  return battle_panels::FindNode(const_cast<CPanelBattleDashboard*>(this), tag);
}

void CPanelBattleDashboard::InitBattle(uint8_t kind, const _sBattleStartInfomation& info) {
  // Kept for SetBattleObject, which chooses its texts by it.
  m_kind = kind;
  auto* badge = dynamic_cast<engine::Sprite*>(Node(eBadge));
  // Kind 2 with sub-kind 1 gives "image_battle_ui_main_type_2_1.png"; without such a frame the
  // badge keeps the picture it has.
  const std::string frame = "image_battle_ui_main_type_" + std::to_string(kind) + "_" +
                            std::to_string(info.SubKind) + ".png";
  if (engine::SpriteFrame* picture = engine::SpriteFrameCache::instance().getSpriteFrameByName(frame);
      badge && picture) {
    badge->setDisplayFrame(picture);
  }
  const CUserInfoMgr* user = m_scene->Services().user;
  switch (kind) {
    case eBattleKind_Campaign:
    case eBattleKind_Versus:
      if (engine::Node* board = Node(eBoards) ? Node(eBoards)->getChildByTag(1) : nullptr) {
        // Board 1 starts with all its children hidden except the kept icon.
        for (engine::Node* child : board->getChildren()) child->setVisible(child->getTag() == eKeptIcon);
      }
      // Names are shown only in a versus battle with user data at hand; otherwise the labels are
      // emptied and the whole group hidden.
      if (kind == eBattleKind_Versus && user) {
        SetPlayerInfo(user->basic.Profile.Name, user->basic.Profile.Level, info.EnemyName,
                      info.EnemyLevel, true);
      } else {
        SetPlayerInfo({}, 0, {}, 0, false);
      }
      ShowBoard(1);
      break;
    case eBattleKind_JointOperation:
      SetPlayerInfo({}, 0, {}, 0, false);
      UpdateJointOperationInfo();
      ShowBoard(2);
      break;
    case eBattleKind_AllianceWar:
      SetPlayerInfo({}, 0, {}, 0, false);
      UpdateAllianceTotalWar();
      ShowBoard(3);
      break;
    default:
      ShowBoard(1);
      break;
  }
}

void CPanelBattleDashboard::ShowBoard(int board) { CMacro::SelectComboItem(Node(eBoards), board); }

void CPanelBattleDashboard::SetPlayerInfo(const std::string& ownName, int ownLevel,
                                          const std::string& enemyName, int enemyLevel,
                                          bool visible) {
  engine::Node* players = Node(ePlayers);
  if (!players) return;
  battle_panels::SetLabel(players, 1211, ownName);
  battle_panels::SetLabel(players, 1212, std::to_string(ownLevel));
  battle_panels::SetLabel(players, 1221, enemyName);
  battle_panels::SetLabel(players, 1222, std::to_string(enemyLevel));
  players->setVisible(visible);
}

// While the player is deploying, the fixed first-contact text is shown and the number is ignored.
void CPanelBattleDashboard::SetPhaseNumber(uint16_t phase) {
  const CDataFileLoader* loader = m_scene->Services().loader;
  if (!loader) return;
  battle_panels::SetLabel(this, ePhase,
                          m_scene->IsDeploying() ? UiText(*loader, kFirstContactPhase)
                                                 : Formatted(*loader, kPhaseFormat, {int(phase)}));
}

void CPanelBattleDashboard::SetBattleObject(uint8_t objective, uint8_t a, uint8_t b,
                                            float percentage) {
  if (const CDataFileLoader* loader = m_scene->Services().loader) {
    const ObjectiveTexts texts = BattleObjectiveTexts(*loader, m_kind, objective, a, b);
    battle_panels::SetLabel(this, eObjectiveTitle, texts.title);
    battle_panels::SetLabel(this, eObjectiveText, texts.text);
  }
  auto* gauge = dynamic_cast<CGaugeBar*>(Node(eGauge));
  if (!gauge) return;
  // A fall, say from 60 to 40, is set at once with initGauage; a rise or an equal value goes
  // through setCurrent.
  if (gauge->getValue() > percentage) {
    gauge->initGauage(percentage);  // never runs downwards
  } else {
    gauge->setCurrent(percentage);
  }
}

// Fills the icons from left to right in the order of the calls, m_gainedIcons being the next free
// position. An unknown unit uses up no position, and calls beyond kMaxGainedIcons are ignored.
void CPanelBattleDashboard::SetGainedUnit(uint16_t unitId) {
  const CDataFileLoader* loader = m_scene->Services().loader;
  const _sUnit_Spec_Data* spec = loader ? loader->GetUnitSpecData(unitId) : nullptr;
  if (!spec || m_gainedIcons >= kMaxGainedIcons) return;
  engine::Node* icon = Node(eFirstGainedIcon + m_gainedIcons);
  // Counted before the node is checked, so a position missing in the layout is passed over instead
  // of blocking the units after it.
  ++m_gainedIcons;
  if (!icon) return;
  const std::string frame = "image_common_icon_icon_grade_" + std::to_string(spec->grade) +
                            "_type_" + std::to_string(spec->unitType) + ".png";
  auto* sprite = dynamic_cast<engine::Sprite*>(icon);
  if (engine::SpriteFrame* picture = engine::SpriteFrameCache::instance().getSpriteFrameByName(frame);
      sprite && picture) {
    sprite->setDisplayFrame(picture);
  }
  icon->setVisible(true);
}

void CPanelBattleDashboard::UpdateJointOperationInfo() {
  // The joint-operation calculator keeps no score parts of its own yet: the battle adds 0.
  const uint32_t gained = 0;
  const CUserInfoMgr* user = m_scene->Services().user;
  battle_panels::SetLabel(this, eBonusLabel, "+ " + std::to_string(gained));
  if (!user) return;
  battle_panels::SetLabel(this, eTotalLabel, std::to_string(gained + user->jointOperationScore));
  if (const CDataFileLoader* loader = m_scene->Services().loader) {
    // The counter holds the attempts before this one: a counter of 2 is shown as 3.
    battle_panels::SetLabel(this, eAttemptLabel,
                            Formatted(*loader, kAttemptFormat, {user->jointOperationCounter + 1}));
  }
}

void CPanelBattleDashboard::UpdateAllianceTotalWar() {
  // The alliance-war calculator offers no attack multiplier yet: the battle's is 1.
  battle_panels::SetLabel(this, eMultiplierLabel, "X1");
}

void CPanelBattleDashboard::StopStatusAnimations() {
  engine::Node* banner = Node(eStatus);
  if (!banner) return;
  if (m_targetSelectPlaying || m_phaseEndPlaying) {
    // Every child is stopped, not just the one of the last status, because the target-select intro
    // starts its pulse on the child tagged 8 even when it ran on the one tagged 7.
    for (engine::Node* child : banner->getChildren()) child->stopAllActions();
  }
  m_targetSelectPlaying = false;
  m_phaseEndPlaying = false;
}

// The status doubles as the tag of the banner child it selects. Target select and phase end
// animate that child; any other status only switches the banner.
void CPanelBattleDashboard::SetBattleStatus(uint8_t status) {
  engine::Node* banner = Node(eStatus);
  CMacro::SelectComboItem(banner, status);
  // Must come before the new actions: it would stop them too, and an old pulse left running would
  // fight them over scale and opacity.
  StopStatusAnimations();
  engine::Node* child = banner ? banner->getChildByTag(status) : nullptr;
  if (!child) return;
  if (status == kTargetSelectFirst || status == kTargetSelectLoop) {
    m_targetSelectPlaying = true;
    child->setScale(2.0f);
    child->setOpacity(0);
    engine::Node* loop = banner->getChildByTag(kTargetSelectLoop);
    // The intro takes 0.2 + 0.3 + 0.2 = 0.7 seconds: the child shrinks from double size while
    // fading in, narrows to nothing in width, and opens again. Then the pulse takes over on the
    // loop child, which for status 8 is the same node.
    child->runAction(engine::Sequence::create(
        {Spawn::create({ScaleTo::create(0.2f, 1.0f), FadeIn::create(0.2f)}),
         Spawn::create({ScaleTo::create(0.3f, 0.0f, 0.8f), FadeTo::create(0.3f, 128)}),
         Spawn::create({ScaleTo::create(0.2f, 1.0f), FadeTo::create(0.2f, 255)}),
         engine::CallFunc::create([loop] {
           if (!loop) return;
           // Puts the loop child at the pulse's resting state, whatever an interrupted animation
           // left behind.
           loop->setScale(1.0f);
           loop->setOpacity(255);
           loop->runAction(Pulse(0.6f));
         })}));
  } else if (status == kPhaseEnd) {
    m_phaseEndPlaying = true;
    child->setScale(0.8f);
    child->setOpacity(0);
    // A shorter intro of 0.2 seconds, growing from 0.8 to full size, after which the same child
    // pulses once a second: 0.2 + 0.3 + 0.5.
    child->runAction(engine::Sequence::create(
        {Spawn::create({ScaleTo::create(0.2f, 1.0f), FadeIn::create(0.2f)}),
         engine::CallFunc::create([child] {
           child->setScale(1.0f);
           child->setOpacity(255);
           child->runAction(Pulse(0.5f));
         })}));
  }
}
