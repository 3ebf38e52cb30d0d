/*
 * Turns one fuzz input into a player state and a fixed series of calls on the base camp panels.
 * Harness() is built on first use and runs DriveAll on a scene layer; DriveAll fills the
 * CUserInfoMgr singleton, then creates, adds and exercises one panel after another through the
 * Drive overloads and the larger Drive functions. The reader `in` and that singleton are shared by
 * every step, so each read depends on the ones before it, and a panel sees whatever state the
 * earlier steps left. Adding, dropping or moving a read therefore changes what an existing corpus
 * input does from that point on.
 */
#include "FuzzTargets.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "devserver/BuildingPanelLayouts.h"
#include "devserver/NationPanelLayouts.h"
#include "devserver/OperationAreaLayouts.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/SupplyDepotLayouts.h"
#include "devserver/TempDir.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"
#include "panels/basecamp/PanelArguments.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/basecamp/PanelBuildingInformation.h"
#include "panels/basecamp/PanelDevelopment.h"
#include "panels/basecamp/PanelLevelUp.h"
#include "panels/basecamp/PanelNationPopups.h"
#include "panels/basecamp/PanelNationalBonus.h"
#include "panels/basecamp/PanelOperationArea.h"
#include "panels/basecamp/PanelOperationInfo.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/basecamp/PanelPopupOperationArea.h"
#include "panels/basecamp/PanelPopupBuilding.h"
#include "panels/basecamp/PanelResourceFarming.h"
#include "panels/basecamp/PanelRightMenu.h"
#include "panels/basecamp/PanelSupplyDepotConvert.h"
#include "panels/basecamp/PanelSupplyDepotPopup.h"
#include "panels/basecamp/PanelSupplyDepotReceive.h"
#include "panels/basecamp/PanelTopMenu.h"
#include "panels/basecamp/RegisterBaseCampPanels.h"
#include "state/UserInfoMgr.h"
#include "support/FuzzCheck.h"
#include "support/panels/PanelFuzzHarness.h"
#include "ui/SceneBase.h"

namespace fuzz_targets {

namespace {

using Bytes = test_support::FuzzBytes;
using test_support::PanelFuzzHarness;

// The base camp panels' data set (with building developments), layouts and registration.
PanelFuzzHarness& Harness() {
  // The static local is built once, on the first call, from the setup that the lambda returns;
  // later calls hand back the same harness. What is set here therefore holds for all inputs of the
  // process, not for one.
  static PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    setup.shape.buildingDevelopments = true;
    // A panel created in DriveAll needs its layout in this directory, so a panel added there needs
    // its writer added here too.
    setup.writeLayouts = [](const test_support::TempDir& dir) {
      test_support::writeDevelopmentLayout(dir);
      test_support::writePopupBuildingLayout(dir);
      test_support::writePopupLayouts(dir);
      test_support::writePlayerInfoLayout(dir);
      test_support::writeLevelUpLayout(dir);
      test_support::writeTopMenuLayout(dir);
      test_support::writeRightMenuLayout(dir);
      test_support::writeResourceFarmingLayout(dir);
      test_support::writeBottomMenuLayout(dir);
      test_support::writeBuildingInfoLayout(dir);
      test_support::writeSupplyDepotReceiveLayout(dir);
      test_support::writeSupplyDepotPopupLayout(dir);
      test_support::writeSupplyDepotConvertLayout(dir);
      test_support::writeVpConvertLayout(dir);
      test_support::writeRewardResourceLayout(dir);
      test_support::writeNationalBonusLayout(dir);
      test_support::writeNationPopupLayouts(dir);
      test_support::writeOperationInfoLayout(dir);
      test_support::writeOperationAreaLayout(dir);
      test_support::writeOperationAreaPopupLayout(dir);
    };
    setup.registerPanels = RegisterBaseCampPanels;
    return setup;
  }());
  return harness;
}

// Overwrites the part of the user singleton that the player info and top menu panels are driven
// with. It must run before they are created, and the order of its reads is part of the meaning of
// an input.
void FillPlayer(Bytes& in, int64_t now) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  records::UserProfile& profile = user.basic.Profile;
  in.Fill(profile.Name, sizeof profile.Name);  // not necessarily terminated
  // The whole byte range goes in, so levels of 0 and levels above the cap set a few lines below
  // both occur.
  profile.Level = in.Next<uint8_t>();
  profile.UnitCount = in.Next<uint16_t>();
  profile.ClanID = in.Next<uint32_t>();
  profile.MainUnitDBID = in.Next<uint8_t>();
  user.gsSetting.PlayerLevelCap = in.Next<uint8_t>();
  user.clanJoinStatus = in.Next<uint8_t>();
  // The signed offset puts the time on either side of now, from now - 32767 to now + 32768, so
  // load times in the future occur as well.
  user.loadTimes.myClan = now - in.Next<int16_t>();
  in.Fill(user.clanMain.Basic.Name, sizeof user.clanMain.Basic.Name);
  _sUserDetailInfo& detail = user.detail;
  detail.Experience = in.Next<uint32_t>();
  detail.TacticPoint = in.Next<uint16_t>();
  detail.MaxTacticPoint = in.Next<uint16_t>();
  detail.CommandPoint = in.Next<uint16_t>();
  detail.MaxCommandPoint = in.Next<uint16_t>();
  detail.Clocks[_sUserDetailInfo::kTacticPointRecovery] = now - in.Next<int16_t>();
  // Takes any 64-bit value, negative and extreme ones included, while the clock before it stays
  // near now. Near values reach the ordinary countdown paths; far ones test the time arithmetic.
  detail.Clocks[_sUserDetailInfo::kCommandPointRecovery] = in.Next<int64_t>();
  detail.BoosterEndTimes[0] = now + in.Next<int32_t>();
  detail.BoosterEndTimes[1] = in.Next<int64_t>();
  user.inventory.BoosterEndTime = now + in.Next<int32_t>();
  user.inventory.SpecialRecruitTickets = in.Next<uint32_t>();
  user.resource.Amounts[_sUserResourceInfo::kGold] = in.Next<uint32_t>();
  user.vip.VipLevel = in.Next<uint8_t>();
  user.vip.TacticPointPurchases = in.Next<uint8_t>();
  user.vip.CommandPointPurchases = in.Next<uint8_t>();
  user.vip.CountersTime = now + in.Next<int16_t>();
  // The bit is read first and decides whether 2 or 8 more bytes are used. Doubling the 16-bit
  // offset widens the near range: an offset of 30000 gives a start of now - 60000, and a negative
  // one a start in the future.
  user.basic.NewUserEventStart = in.Bit() ? now - in.Next<int16_t>() * 2 : in.Next<int64_t>();
  for (bool& taken : user.detail.GrowthFundRewardTaken) taken = in.Bit();
  user.dailyQuest.AllCompleteRewardTaken = in.Bit();
  for (_sUserDailyQuestNode& quest : user.dailyQuest.Quests) {
    quest.QuestID = in.Next<uint8_t>();
    quest.Progress = in.Next<uint8_t>();
    quest.Rewarded = in.Bit();
  }
  // FillBaseCamp writes these levels and experiences again later, so the values set here serve the
  // panels driven before that call.
  for (_sBuildingBasicInfo& building : user.baseCamp.Buildings) {
    building.Level = in.Next<uint8_t>();  // 1 to 15 from a sound server
    building.Experience = in.Next<uint32_t>();
  }
  for (auto index : {_sUserResourceInfo::kCredit, _sUserResourceInfo::kConstructionMaterial,
                     _sUserResourceInfo::kEngineers}) {
    user.resource.Amounts[index] = in.Next<uint32_t>();
  }
}

// The Drive overloads are picked by panel type and expect a panel that is already on the layer.
// Upgrade types run from 0 to 5, and an upgrade is started before a type is selected by sender, so
// the start handler also meets a state that no selection prepared.
void Drive(CPanelDevelopment* development, Bytes& in) {
  engine::Node* sender = engine::Node::create();
  for (int i = 0; i < 3; ++i) {
    development->UpdateUpgradeType(in.Next<uint8_t>() % 6);
    development->OnStartUpgrade(nullptr);
    // One sender is reused with a new tag each round. Both handlers below get the same tag, which
    // may be negative or match no button.
    sender->setTag(in.Next<int16_t>());
    development->OnSelectUpgradeType(sender);
    development->OnIconClicked(sender);
  }
  development->SetEnableDevelopType();
  development->SetVipEffect();
}

void Drive(CPanelPopup_Building* popup, Bytes& in) {
  // Only 15 of the 16 bytes are filled, so the last stays zero and the text is always terminated.
  // A zero among the bytes read makes it shorter, down to empty.
  char text[16] = {};
  in.Fill(text, sizeof text - 1);
  constexpr CPanelPopup::ePopupStyle kStyles[] = {CPanelPopup::ePopupStyle_Notice, CPanelPopup::ePopupStyle_Question,
                                                  CPanelPopup::ePopupStyle_GoldShortage,
                                                  CPanelPopup::ePopupStyle_GoldPayment};
  constexpr CPanelPopup_Building::ePopupBtnStyle kButtons[] = {
      CPanelPopup_Building::eBtn_Ok, CPanelPopup_Building::eBtn_OkCancel, CPanelPopup_Building::eBtn_Effect};
  // The remainder keeps the index inside the table whatever the byte: 6 % 4 is 2, which picks
  // ePopupStyle_GoldShortage. Entries added to either table are covered without a change here, but
  // shift what existing inputs select.
  const CPanelPopup::ePopupStyle style = kStyles[in.Next<uint8_t>() % std::size(kStyles)];
  const CPanelPopup_Building::ePopupBtnStyle buttons = kButtons[in.Next<uint8_t>() % std::size(kButtons)];
  // One way of opening is chosen per input, and all three pass a null last argument, so OnOk below
  // runs on a popup opened without a callback target.
  switch (in.Next<uint8_t>() % 3) {
    case 0:
      popup->OpenPopupSEffect(text, text, in.Next<uint32_t>(), in.Next<uint32_t>(), in.Next<uint32_t>(), 2, nullptr);
      break;
    case 1:
      popup->OpenPopupMessage(style, buttons, text, text, text, 1, nullptr);
      break;
    default:
      popup->OpenPopupNotEnough(style, buttons, text, text, in.Next<int32_t>(), in.Next<int16_t>(), 1, nullptr);
  }
  // Negative and too large body styles are passed on purpose, between opening the popup and
  // confirming it.
  popup->SelectBodyStyle(in.Next<int8_t>());
  popup->OnOk(nullptr);
}

// The refreshes run first, on the state that FillPlayer left, and the button handlers then work on
// a panel that has been filled.
void Drive(CPanelPlayerInfo* info, Bytes& in) {
  info->SetUserInfo();
  info->SetMainUnitInfo();
  info->UpdateItemInfo();
  info->UpdateBoosterInfo();
  info->UpdateNickName();
  info->UpdateClanName();
  info->SetBoosterBtnState(in.Next<int8_t>(), in.Bit());
  engine::Node* sender = engine::Node::create();
  for (int i = 0; i < 4; ++i) {
    // Tags run from 1199 to 1408: a byte of 255 leaves 45 and gives 1244. Both handlers get every
    // tag, so each must also cope with tags that it has no entry for.
    sender->setTag(1199 + in.Next<uint8_t>() % 210);
    info->OnBooster(sender);
    info->OnItem(sender);
  }
  engine::Node* target = info->FindChild(in.Next<int8_t>());
  // The lookup may find nothing, but a node it does return must still be attached to a parent; a
  // detached one would mean the panel handed out a removed child.
  FUZZ_CHECK(target == nullptr || target->getParent() != nullptr);
}

// The base camp block, notices and tutorial states; stored levels of any byte.
void FillBaseCamp(Bytes& in, int64_t now) {
  // Replaces building levels, construction material and the VIP level from FillPlayer, so the
  // panels created after this call see a second, independent set of values.
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  for (_sBuildingBasicInfo& building : user.baseCamp.Buildings) {
    building.Level = in.Next<uint8_t>();
    building.Experience = in.Next<uint32_t>();
    // The bit chooses between an end time close to now, where an effect is about to end or has
    // just ended, and an arbitrary 64-bit time. The completion time below is drawn the same way.
    building.SpecialEffectEndTime = in.Bit() ? now + in.Next<int16_t>() : in.Next<int64_t>();
  }
  _sUserBaseCampInfo::DevelopmentSlot& development = user.baseCamp.Developments[0];
  development.BuildingIndex = in.Next<uint8_t>();
  development.CompletionTime = in.Bit() ? now + in.Next<int16_t>() : in.Next<int64_t>();
  user.baseCamp.Analyses[0].BlueprintUnitID = in.Next<uint16_t>();
  for (bool& flag : user.notify.Flags) flag = in.Bit();
  for (uint8_t& state : user.tutorial.States) state = in.Next<uint8_t>();
  user.loadTimes.topClans = now - in.Next<int16_t>();
  user.resource.Amounts[_sUserResourceInfo::kConstructionMaterial] = in.Next<uint32_t>();
  user.vip.VipLevel = in.Next<uint8_t>();
}

// The handlers are called without a sender and one after another on the same menu, so each also
// meets the popups or panels that the one before it may have opened.
void Drive(CPanelBottomMenu* menu, Bytes& in) {
  menu->CheckEventShopCondition();
  menu->SetBattleBtnState(in.Bit());
  menu->SetEtcMenuVisible(in.Bit());
  menu->OnOpenBattle(nullptr);
  menu->OnBaseCamp(nullptr);
  menu->OnOpenOPSArea(nullptr);
  menu->OnOpenClan(nullptr);
  menu->OnNotice(nullptr);
  menu->OnAttendanceCheck(nullptr);
  menu->OnOpenEventShop(nullptr);
  // If the menu finds a child for the number read, the menu itself must still be attached, even
  // after all the handlers above.
  FUZZ_CHECK(menu->FindChild(in.Next<int8_t>()) == nullptr || menu->getParent() != nullptr);
}

void Drive(CPanelBuildingInformation* panel, Bytes& in) {
  for (int i = 0; i < 3; ++i) {
    panel->update(1.0f);
    // Checked right after update, before this round's action, so in the second and third rounds it
    // judges the status that the previous action and answer led to.
    FUZZ_CHECK(panel->GetStatus() <= 6);
    // Values 6 and 7 both fall to the default, which gives OpenFunction two of the eight outcomes
    // and function numbers from 0 to 24.
    switch (in.Next<uint8_t>() % 8) {
      case 0: panel->OnOpenDevelopmentPanel(nullptr); break;
      case 1: panel->OnClickLevelUp(nullptr); break;
      case 2: panel->OnActiveSpecialEffect(nullptr); break;
      case 3: panel->OnClickDevelopInstant(nullptr); break;
      case 4: panel->RunBuildingLevelUpEffect(); break;
      case 5: panel->UpdateExp(in.Bit()); break;
      default: panel->OpenFunction(in.Next<uint8_t>() % 25); break;
    }
    // The answer goes in by address, as the callback takes a pointer, and is a local that lives
    // only for this round. It ranges from -128 to 127, so it need not be one of the popup's
    // buttons.
    int answer = in.Next<int8_t>();
    panel->CallbackMethod(in.Next<uint8_t>() % 4, &answer);
    engine::Node* target = panel->FindChild(in.Next<int8_t>());
    FUZZ_CHECK(target == nullptr || target->getParent() != nullptr);
  }
}

// The schedulers are checked before the recovery times are updated, so the timers run with
// whatever the stored clocks led to. Three rounds then mix purchase checks with answers for
// callback kinds 0 to 3.
void Drive(CPanelTopMenu* menu, Bytes& in) {
  menu->UpdateInfo();
  menu->CheckIsRemainDailyQuest();
  menu->CheckTPScheduler();
  menu->CheckCPScheduler();
  menu->UpdateTPRecoveryTime(1.0f);
  menu->UpdateCPRecoveryTime(1.0f);
  for (int i = 0; i < 3; ++i) {
    if (in.Bit()) {
      menu->CheckPurchasableTP(in.Bit());
    } else {
      menu->CheckPurchasableCP(in.Bit());
    }
    int answer = in.Next<int8_t>();
    menu->CallbackMethod(in.Next<uint8_t>() % 4, &answer);
  }
  // Callers may have no answer to give, so a null data pointer has to be survived too.
  menu->CallbackMethod(0, nullptr);
}

// The supply depot's state and replies, conversions and popups from the bytes: supply times
// of any distance, stored amounts at and past their caps, reply slots and kinds out of range.
void DriveSupply(CSceneBase* layer, Bytes& in, int64_t now) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  // A near time lies up to about 2.1 billion units either side of now, since the offset has 32
  // bits; the other branch takes any 64-bit value.
  user.detail.Clocks[_sUserDetailInfo::kSupplyCollection] = in.Bit() ? now - in.Next<int32_t>() : in.Next<int64_t>();
  for (auto& category : user.unitUpgradeResource.Counts) {
    for (uint16_t& count : category) count = in.Next<uint16_t>();
  }
  // Overwrites every resource, including gold, credit and construction material set earlier; what
  // follows in DriveAll works with these amounts.
  for (uint32_t& amount : user.resource.Amounts) amount = in.Next<uint32_t>();
  user.vpConversionCounts[0] = in.Next<uint8_t>();
  user.vpConversionResetTime = in.Next<int64_t>();
  if (CPanelSupplyDepotReceive* receive = CPanelSupplyDepotReceive::create(layer)) {
    // Holds a reference beside the layer's, so the panel stays alive for the remaining calls even
    // if one of its own handlers takes it off the layer. The same pattern guards other panels
    // below.
    engine::RefPtr<CPanelSupplyDepotReceive> keep(receive);
    layer->addChild(receive, 0, CPanelSupplyDepotReceive::kTag);
    protocol::OrderedMap<unsigned short, _sUpgradeResourceInfo> supplies;
    // Makes 0 to 5 entries with keys from 0 to 7. A repeated key overwrites the earlier entry, so
    // the map can end up smaller than the count: a byte of 11 gives five rounds, but perhaps only
    // three entries.
    for (int i = in.Next<uint8_t>() % 6; i > 0; --i) {
      supplies[in.Next<uint16_t>() % 8] = {in.Next<uint8_t>(), in.Next<uint8_t>(), in.Next<uint8_t>(), 0,
                                           in.Next<uint32_t>()};
    }
    receive->GetSupplies(in.Next<uint32_t>(), supplies, in.Bit() ? now + in.Next<int16_t>() : in.Next<int64_t>());
    receive->UpdateRemainTime();
    // However many replies came in and whatever their keys, the panel must not count more open
    // slots than it has.
    FUZZ_CHECK(receive->GetOpenSlots() <= CPanelSupplyDepotReceive::kSlots);
    receive->removeFromParent();
  }
  if (CPanelSupplyDepotConvert* convert = CPanelSupplyDepotConvert::create(layer)) {
    engine::RefPtr<CPanelSupplyDepotConvert> keep(convert);
    layer->addChild(convert, 0, CPanelSupplyDepotConvert::kTag);
    engine::Node* sender = engine::Node::create();
    for (int i = 0; i < 3; ++i) {
      // Tags run from 80 to 111; a byte of 40 leaves 8 and gives 88.
      sender->setTag(80 + in.Next<uint8_t>() % 32);
      convert->ConvertResource(sender);
      if (in.Bit()) convert->ConvertConstruct(nullptr);
      if (in.Bit()) convert->ConvertVeteran(nullptr);
      // Sets the pending conversion just before the callback, so the answer is applied to a kind
      // and amount that need not match any conversion asked for above.
      convert->SetPendingVp(in.Next<uint8_t>(), in.Next<uint16_t>());
      int answer = in.Next<int8_t>();
      convert->CallbackMethod(in.Next<uint8_t>() % 8, &answer);
    }
    convert->UsedVPComplete(in.Next<uint8_t>(), in.Next<uint8_t>(), 0, 0, in.Next<uint32_t>(), in.Next<uint32_t>());
    convert->OnVPConvertResultEffectEnd();
    convert->removeFromParent();
  }
  if (CPanelSupplyDepotPopup* popup = CPanelSupplyDepotPopup::create(layer)) {
    engine::RefPtr<CPanelSupplyDepotPopup> keep(popup);
    layer->addChild(popup);
    if (in.Bit()) {
      popup->OpenConvertResPopup(0, nullptr, in.Next<uint8_t>() % 6, in.Next<uint8_t>() % 6);
    } else {
      popup->OpenConvertVPPopup(0, nullptr);
    }
    engine::Node* sender = engine::Node::create();
    char text[24] = {};
    for (int i = 0; i < 3; ++i) {
      // The remainder keeps the sign of the value read, so tags run from -8 to 8; -128 for example
      // gives -2.
      sender->setTag(in.Next<int8_t>() % 9);
      popup->OnVPConvert(sender);
      popup->OnIncreaseResCount(nullptr);
      // As only 23 of the 24 bytes are filled, the text stays terminated from round to round. It
      // is seldom a number, so TypeCount has to deal with empty text, other characters and long
      // digit runs.
      in.Fill(text, sizeof text - 1);
      popup->TypeCount(text);
      popup->editBoxReturn(nullptr);
      // Whatever was typed or added, the count must have been brought back into 1 to 60000 by now.
      FUZZ_CHECK(popup->GetCount() >= 1 && popup->GetCount() <= 60000);
    }
    popup->OnOk(nullptr);
    popup->removeFromParent();
  }
}

// The national bonus list, a mission's nations and a barred list, the top rankers, from the bytes.
void DriveNations(CSceneBase* layer, Bytes& in) {
  if (CPanelNationalBonus* bonus = CPanelNationalBonus::create(layer)) {
    layer->addChild(bonus);
    // Up to six entries; zero is possible, so an empty bonus list is shown as well.
    std::vector<uint32_t> entries(in.Next<uint8_t>() % 7);
    for (uint32_t& entry : entries) entry = in.Next<uint32_t>();
    bonus->ShowBonusList(entries);
    engine::Node* sender = engine::Node::create();
    sender->setTag(in.Next<int8_t>());
    bonus->OnClickNation(sender);
    bonus->removeFromParent();
  }
  if (CPanelPopup_EnableNation* enable = CPanelPopup_EnableNation::create(layer)) {
    engine::RefPtr<CPanelPopup_EnableNation> keep(enable);
    layer->addChild(enable);
    enable->OpenPopup(in.Next<uint16_t>() % 4, in.Next<uint16_t>() % 4, 0, nullptr);
    enable->OnOk(nullptr);
  }
  if (CPanelPopup_DisableNation* disable = CPanelPopup_DisableNation::create(layer)) {
    engine::RefPtr<CPanelPopup_DisableNation> keep(disable);
    layer->addChild(disable);
    // Up to 15 nations of any byte value, with no check for duplicates or for nations that exist.
    std::vector<uint8_t> nations(in.Next<uint8_t>() % 16);
    for (uint8_t& nation : nations) nation = in.Next<uint8_t>();
    disable->OpenPopup(nations, 0, nullptr);
    disable->OnCancel(nullptr);
  }
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  user.ranking.Entries[1].Grade = in.Next<uint8_t>();
  user.pvpTimeReference = in.Next<int64_t>();
  if (CPanelOperationInfo* info = CPanelOperationInfo::create(layer)) {
    layer->addChild(info);
    protocol::OrderedMap<unsigned short, _sUserRankingInfo> rankers;
    // At most three rankers. Keys are any 16-bit value, and a repeated key changes the entry
    // already there instead of adding one.
    for (int i = in.Next<uint8_t>() % 4; i > 0; --i) rankers[in.Next<uint16_t>()].Head.MainUnitSpecID = in.Next<uint16_t>();
    info->OpenTopRanker(rankers);
    info->update(60);
    info->removeFromParent();
  }
}

// The area over a player state of the bytes (cell states past 3 too): taps anywhere, the answers
// of its popups, the area's replies with any loss, the collected rewards and any grade.
void DriveOperationArea(CSceneBase* layer, Bytes& in, int64_t now) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  _sUserOperationAreaInfo& area = user.operationArea;
  area.OccupationRewardTime = now + in.Next<int16_t>();
  for (auto& row : area.Cells) {
    for (uint8_t& cell : row) cell = in.Next<uint8_t>();
  }
  user.rankingRewardChecked = in.Bit();
  CPanelOperationArea* panel = CPanelOperationArea::create(layer);
  // This leaves the area function only after its state has been written. Nothing follows it in
  // DriveAll, so no later panel is skipped.
  if (panel == nullptr) return;
  engine::RefPtr<CPanelOperationArea> keep(panel);
  layer->addChild(panel, 0, CPanelOperationArea::kTag);
  for (int i = 0; i < 3; ++i) {
    // The coordinates stay within 0 to 24 and 0 to 21. The casts are needed because a remainder is
    // an int, which braces would refuse to narrow to a byte.
    panel->OpenOperationAreaStatusPopup({uint8_t(in.Next<uint8_t>() % 25), uint8_t(in.Next<uint8_t>() % 22)});
    int answer = in.Next<uint8_t>() % 3;
    // Callback kinds run from 99 to 103 and answers from 0 to 2, whether or not the tap above
    // opened a popup that could give them.
    panel->CallbackMethod(99 + in.Next<uint8_t>() % 5, &answer);
    panel->RefreshOperationArea(in.Next<uint16_t>());
    // Clears both kinds of popup by tag before the next round, so that a popup left by one tap
    // does not stand in the way of the next.
    layer->removeChildByTag(CPanelPopup_OperationArea::kTag);
    layer->removeChildByTag(CPanelPopup::kTag);
  }
  panel->OccupiedRewardGetSuccess();
  panel->openRankRewardPanel(in.Next<uint8_t>());
  panel->update(1);
  // The back key comes last, as it may close the panel; `keep` still holds it until the function
  // returns.
  panel->keyBackClicked();
}

// Every base camp panel opened on the layer and driven from the bytes, in a fixed order.
void DriveAll(CSceneBase* layer, Bytes& in) {
  // A fixed time instead of the system clock makes each input give the same state on every run,
  // which reproducing a failure depends on.
  constexpr int64_t now = PanelFuzzHarness::kNow;
  FillPlayer(in, now);

  if (CPanelPlayerInfo* info = CPanelPlayerInfo::create(layer)) {
    layer->addChild(info);
    Drive(info, in);
    info->removeFromParent();
  }
  if (CPanelTopMenu* menu = CPanelTopMenu::create(layer)) {
    layer->addChild(menu);
    Drive(menu, in);
    menu->removeFromParent();
  }
  FillBaseCamp(in, now);
  // Unlike the two panels before it, this one is not removed here, so the steps that follow may
  // run with the bottom menu on the layer.
  if (CPanelBottomMenu* bottom = CPanelBottomMenu::create(layer)) {
    layer->addChild(bottom, 0, CPanelBottomMenu::kTag);
    Drive(bottom, in);
  }
  const uint8_t building = in.Next<uint8_t>() % 10;  // 9 is refused
  // The remainder gives the refused building 9 a valid row and state, those of building 0. The
  // refusal is then SetBuilding's own decision, not the result of a missing row.
  const _sBuildingBasicData* row = singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(building % 9);
  if (CPanelBuildingInformation* panel = CPanelBuildingInformation::create(layer)) {
    engine::RefPtr<CPanelBuildingInformation> keep(panel);
    CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
    // The panel joins the layer only once SetBuilding has accepted the building; the row is tested
    // first because it is dereferenced in the same condition.
    if (row && panel->SetBuilding(building, user.baseCamp.Buildings[building % 9], *row)) {
      layer->addChild(panel);
      Drive(panel, in);
      panel->removeFromParent();
    }
  }
  if (CPanelRightMenu* right = CPanelRightMenu::create(layer)) {
    layer->addChild(right);
    right->UpdateGrowthFund();
    right->UpdateNewUserEvent();
    right->UpdateNewUserEventTime(1.0f);
    right->removeFromParent();
  }
  // Made for a building the bytes name, as the registry makes it (buildings past 8 refused).
  const int developed[] = {in.Next<int8_t>() % 12};
  // The cast gives null both when the factory makes nothing and when it returns another panel
  // type, and both skip the block. The building number can be negative here, from -11 to 11.
  if (auto* development = dynamic_cast<CPanelDevelopment*>(CreateDevelopmentFor(layer, developed))) {
    layer->addChild(development);
    Drive(development, in);
    development->removeFromParent();
  }
  if (CPanelPopup_Building* popup = CPanelPopup_Building::create(layer)) {
    engine::RefPtr<CPanelPopup_Building> keep(popup);
    layer->addChild(popup);
    Drive(popup, in);
    popup->removeFromParent();
  }
  // Clear states are kept to 0 to 3 and must be set before the farming panel is created, so that
  // it can read them from the start.
  for (uint8_t& cleared : singleton<CUserInfoMgr>::InstancePtr()->battleClear.States) cleared = in.Next<uint8_t>() % 4;
  if (CPanelResourceFarming* farming =
          CPanelResourceFarming::create(layer, in.Next<uint8_t>() & 1, in.Next<uint8_t>(), in.Next<uint8_t>())) {
    layer->addChild(farming);
    engine::Node* sender = engine::Node::create();
    for (int i = 0; i < 3; ++i) {
      sender->setTag(in.Next<int8_t>());
      farming->OnMission(sender);
      farming->OpenBattleInfo(in.Next<uint16_t>(), in.Next<uint16_t>());
    }
    farming->removeFromParent();
  }
  if (CPanelLevelUp* levelUp = CPanelLevelUp::create(layer, 3, nullptr)) {
    engine::RefPtr<CPanelLevelUp> keep(levelUp);
    layer->addChild(levelUp);
    // Each round ends the running animation and then taps, and the panel must take every tap.
    // After four rounds the step has to be exactly 3, so surplus taps must not carry it further.
    for (int i = 0; i < 4; ++i) {
      levelUp->EndAnimation();
      engine::Touch touch(1, {640, 360});
      FUZZ_CHECK(levelUp->ccTouchBegan(&touch, nullptr));
    }
    FUZZ_CHECK(levelUp->GetStep() == 3);
    levelUp->removeFromParent();
  }
  DriveSupply(layer, in, now);
  DriveNations(layer, in);
  DriveOperationArea(layer, in, now);
}

}  // namespace

void FuzzPanels(const uint8_t* data, size_t size) { FuzzPanelsTree(data, size); }

std::string FuzzPanelsTree(const uint8_t* data, size_t size) {
  // The lambda captures nothing: all that varies between runs comes from the bytes and from the
  // state that DriveAll writes.
  return Harness().Run(data, size, [](CSceneBase* layer, Bytes& in) { DriveAll(layer, in); });
}

}  // namespace fuzz_targets
