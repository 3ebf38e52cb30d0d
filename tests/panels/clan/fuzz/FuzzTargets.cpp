#include "FuzzTargets.h"

#include <string>
#include <vector>

#include "app/BaseCampClanPanels.h"
#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "devserver/ClanPanelLayouts.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "panels/basecamp/RegisterBaseCampPanels.h"
#include "panels/clan/PanelClanAdmission.h"
#include "panels/clan/PanelClanBuildingInfo.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelClanManagement.h"
#include "panels/clan/PanelClanShop.h"
#include "panels/clan/PanelClanUserList.h"
#include "panels/clan/RegisterClanPanels.h"
#include "panels/kit/KitPopups.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "support/FuzzCheck.h"
#include "support/panels/PanelFuzzHarness.h"
#include "ui/rows/ClanShopMenuItem.h"
#include "ui/rows/ClanUserMenuItem.h"
#include "ui/SceneBase.h"

namespace fuzz_targets {

namespace {

using Bytes = test_support::FuzzBytes;
using test_support::PanelFuzzHarness;

constexpr unsigned kMaxMembers = 36;  // past the 30 a clan holds

test_support::PanelFuzzHarness& Harness() {
  static PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    setup.writeLayouts = [](const test_support::TempDir& dir) {
      test_support::writePopupLayouts(dir);
      test_support::writeClanPopupLayout(dir);
      test_support::writeClanMainLayout(dir);
      test_support::writeClanSupplyLayout(dir);
      test_support::writeClanShopLayout(dir);
      test_support::writeClanShopPopupLayout(dir);
      test_support::writeClanBuildingInfoLayout(dir);
      test_support::writeClanBuildingPopupLayout(dir);
      test_support::writeClanManagementLayout(dir);
      test_support::writeClanAdmissionLayout(dir);
      test_support::writeClanUserListLayout(dir);
      test_support::writeClanInfoSettingLayout(dir);
    };
    setup.registerPanels = [] {
      RegisterBaseCampPanels();
      RegisterClanPanels();
    };
    return setup;
  }());
  return harness;
}

// Well-formed UTF-8 (no stray or missing continuation bytes, no overlong forms or surrogates).
bool ValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

void ExpectLabelsValid(engine::Node* node) {
  if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) FUZZ_CHECK(ValidUtf8(label->getString()));
  for (engine::Node* child : node->getChildren()) ExpectLabelsValid(child);
}

// A text of whole characters (ASCII, Hangul, a four-byte emoji) up to what the field holds.
template <size_t N>
void FillText(Bytes& in, char (&field)[N]) {
  static const char* const kPieces[] = {"a", "Z", " ", "%", "\\n", "\xED\x95\x9C", "\xEA\xB8\x80", "\xF0\x9F\x98\x80"};
  std::string text;
  for (unsigned n = in.Next<uint8_t>() % 120; n > 0; --n) {
    const std::string piece = kPieces[in.Next<uint8_t>() % std::size(kPieces)];
    if (text.size() + piece.size() >= N) break;
    text += piece;
  }
  std::fill(field, field + N, '\0');
  text.copy(field, N - 1);
}

Net::Guid MemberId(unsigned n) {
  Net::Guid id;
  id.Data()[15] = static_cast<uint8_t>(n);
  return id;
}

void FillClan(Bytes& in) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  const int64_t now = PanelFuzzHarness::kNow;
  user.clanJoinStatus = in.Next<uint8_t>() % 3;
  _sClanMainInfo& clan = user.clanMain;
  FillText(in, clan.Basic.Name);
  FillText(in, clan.Basic.Introduction);
  FillText(in, clan.Basic.Notice);
  clan.Basic.MemberCount = in.Next<uint8_t>();
  clan.Basic.Rank = in.Next<uint32_t>();
  for (uint8_t& level : clan.BuildingLevels) level = in.Next<uint8_t>() % 13;
  for (uint32_t& amount : clan.Resources.Amounts) amount = in.Next<uint32_t>();
  clan.AttendanceCount = in.Next<uint8_t>();
  clan.AttendanceColumn = in.Next<uint8_t>();
  clan.AttendanceReferenceTime = now + in.Next<int32_t>();
  clan.ClanRewardTime = now + in.Next<int32_t>();
  clan.JoinCondition.JoinMode = in.Next<uint8_t>();
  clan.AllianceWar.WarID = in.Bit() ? 0 : in.Next<uint32_t>();
  user.rankedClanCount = in.Next<uint32_t>();
  CUserInfoMgr::MemberMap members;
  const unsigned count = in.Next<uint8_t>() % kMaxMembers;
  const bool own = in.Bit();
  for (unsigned n = own ? 1 : 2; n <= count + 1; ++n) {
    _sClanMemberInfo& member = members[MemberId(n)];
    FillText(in, member.Name);
    member.Grade = in.Next<uint8_t>() % 8;
    member.JoinStatus = in.Next<uint8_t>() % 4;
    member.Level = in.Next<uint8_t>();
    member.MainUnitSpecID = in.Next<uint8_t>() % 14;
    member.Contribution = in.Next<uint32_t>();
    member.ClanPoints = in.Next<uint32_t>();
    member.ShopSeed = in.Next<uint32_t>();
    for (bool& bought : member.ShopPurchased) bought = in.Bit();
    member.ShopRefreshTime = now + in.Next<int32_t>();
    member.JoinTime = now - in.Next<uint32_t>() % (4 * 86400);
    member.LastAttendanceTime = in.Bit() ? 0 : now - in.Next<uint32_t>() % (2 * 86400);
  }
  user.SetMyClanMemberInfo(members);
  for (int kind = 0; kind < 10; ++kind) user.resource.Amounts[kind] = in.Next<uint32_t>();
}

// Replies the scene hands the clan main and the shop, as the bytes choose.
void DriveMain(CSceneBase* layer, Bytes& in) {
  auto* main = dynamic_cast<CPanelClanMain*>(OpenRegisteredPanel(layer, IPanelClanMain::kTag));
  if (main == nullptr) return;
  main->SetClanInfo();
  main->OnClanAttendance(nullptr);
  IPanelClanMain* contract = main;
  contract->RS_ClanAttendance(in.Next<uint32_t>(), in.Next<uint32_t>(), in.Next<uint8_t>() % 12, in.Next<uint32_t>());
  int ok = 1;
  main->CallbackMethod(CPanelClanMain::kAttendanceResultId, &ok);
  _sClanResourceInfo resources;
  for (uint32_t& amount : resources.Amounts) amount = in.Next<uint32_t>();
  contract->RS_ClanAttendanceClanReward(resources);
  for (int frame = in.Next<uint8_t>() % 8; frame > 0; --frame) engine::Director::instance().step(0.5f);
  ExpectLabelsValid(layer);
}

void DriveShop(CSceneBase* layer, Bytes& in) {
  auto* shop = dynamic_cast<CPanelClanShop*>(OpenRegisteredPanel(layer, IPanelClanShop::kTag));
  if (shop == nullptr) return;
  for (unsigned touches = in.Next<uint8_t>() % 6; touches > 0; --touches) {
    const int slot = in.Next<uint8_t>() % 18;
    if (slot < 8) shop->UnitItemSelected(shop->Slot(slot));
    else shop->ResourceItemSelected(shop->Slot(slot));
    int answer = 1 + in.Bit();
    shop->CallbackMethod(in.Next<uint8_t>() % 4, &answer);
  }
  IPanelClanShop* contract = shop;
  contract->PurchaseComplete(in.Next<uint8_t>() % 20, in.Next<uint32_t>());
  contract->SetPurchasedUnit(in.Next<uint8_t>() % 20, in.Next<uint32_t>(), in.Next<uint8_t>());
  shop->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
  for (int frame = in.Next<uint8_t>() % 6; frame > 0; --frame) engine::Director::instance().step(1.0f);
  ExpectLabelsValid(layer);
}

void DriveMembers(CSceneBase* layer, Bytes& in) {
  if (auto* buildings = dynamic_cast<CPanelClanBuildingInfo*>(OpenRegisteredPanel(layer, IPanelClanBuildingInfo::kTag))) {
    buildings->OnUpgrade(nullptr);
    static_cast<IPanelClanBuildingInfo*>(buildings)->PlayLevelUpEffect();
  }
  if (auto* management = dynamic_cast<CPanelClanManagement*>(OpenRegisteredPanel(layer, IPanelClanManagement::kTag))) {
    management->SetManagementMode(static_cast<CPanelClanManagement::eMode>(in.Next<uint8_t>() % 5));
    management->CheckAdmissionNotify();
  }
  const int mode = in.Next<uint8_t>() % 5;
  auto* list = dynamic_cast<CPanelClanUserList*>(OpenRegisteredPanel(layer, IPanelClanUserList::kTag, {mode}));
  if (list) {
    engine::Director::instance().step(0);
    for (unsigned touches = in.Next<uint8_t>() % 6; touches > 0 && !list->Rows().empty(); --touches) {
      list->onUserItemSelected(list->Rows()[in.Next<uint8_t>() % list->Rows().size()]);
    }
    IPanelClanUserList* contract = list;
    switch (in.Next<uint8_t>() % 3) {
      case 0: contract->MemberBanComplete(); break;
      case 1: contract->MemberGradeChange(in.Next<uint8_t>()); break;
      default: contract->MasterMandateComplete(); break;
    }
  }
  if (auto* admission = dynamic_cast<CPanelClanAdmission*>(OpenRegisteredPanel(layer, IPanelClanAdmission::kTag))) {
    IPanelClanAdmission* contract = admission;
    switch (in.Next<uint8_t>() % 3) {
      case 0: contract->AcceptJoin(); break;
      case 1: contract->RejectJoin(); break;
      default: contract->AcceptJoinError(); break;
    }
    admission->onJoinAdmission(nullptr);
    admission->onJoinDeny(nullptr);
  }
  for (int frame = in.Next<uint8_t>() % 6; frame > 0; --frame) engine::Director::instance().step(0.5f);
  ExpectLabelsValid(layer);
}

}  // namespace

void FuzzClan(const uint8_t* data, size_t size) { FuzzClanTree(data, size); }

std::string FuzzClanTree(const uint8_t* data, size_t size) {
  return Harness().Run(data, size, [](CSceneBase* layer, Bytes& in) {
    singleton<CServerClock>::InstancePtr()->SetUserGuid(MemberId(1));
    FillClan(in);
    DriveMain(layer, in);
    DriveShop(layer, in);
    DriveMembers(layer, in);
  });
}

}  // namespace fuzz_targets
