/*
 * Plays tables of replies against a freshly started base camp scene and compares what each reply
 * causes with what its row lists. A row holds the call to make on the scene, the tag of the panel
 * it should reach and the effects to expect. ExpectRows runs a row three times: with a recording
 * panel under the tag, with none, and with a panel of another class. The recording panel writes
 * into a log that the fixture reads back, so names, order and recorded values are all compared.
 * LoadTable puts table data in place for the scene to read.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "BaseCampFixture.h"
#include "app/BaseCampClanPanels.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampReplyPanels.h"
#include "data/DataFileMgr.h"
#include "devserver/TableFileWriter.h"
#include "engine/AudioEngine.h"
#include "session/PanelContracts.h"

// A panel that fulfils every contract the replies call and records each call by name.
class ReplyPanel : public RecordingPanel,
                   public IPanelMainUnitChange,
                   public IPanelNickNameChange,
                   public IPanelBCSetting,
                   public IPanelIntelligenceAgency,
                   public IPanelAnalysisPopup,
                   public IPanelUnitSell,
                   public IPanelEnhance,
                   public IPanelLimitRaise,
                   public IPanelUnitUpgrade,
                   public IPanelUnitList,
                   public IPanelGrowthFund,
                   public IPanelSupportUnitDeploy,
                   public IPanelBuildingUpdates,
                   public IPanelSupplyDepotConvert,
                   public IPanelMuseum,
                   public IPanelShop,
                   public IPanelIntegrate,
                   public IPanelDailyQuest,
                   public IPanelOperationAreaRewards,
                   public IPanelPostBox,
                   public IPanelFriendOfferList,
                   public IPanelFriendList,
                   public IPanelFriendSearch,
                   public IPanelAchievement,
                   public IPanelSupplyDepotReceive,
                   public IPanelResearchUnit,
                   public IPanelTrainingMission,
                   public ITrainingUnitDeploy,
                   public IPanelOperationInfo,
                   public IPanelClanMain,
                   public IPanelClanRanking,
                   public IPanelClanSearch,
                   public IPanelClanAdmission,
                   public IPanelClanUserList,
                   public IPanelClanManagement,
                   public IPanelClanInfoSetting,
                   public IPanelClanBuildingInfo,
                   public IPanelClanShop,
                   public IPanelPlayerInfoClan,
                   public IPanelAllianceTotalWar,
                   public IPanelAllianceTotalWarRanking,
                   public IPanelAllianceTotalWarInfo,
                   public IPanelAllianceTotalWarReward,
                   public IPanelJointOperation,
                   public IPanelJointOperationPrevResult,
                   public IPanelJointOperationReward,
                   public IPanelChat {
 public:
  static ReplyPanel* create(CSceneBase* scene, std::vector<std::string>* log, int tag) {
    // The log is borrowed from the caller, so the vector has to outlive the panel. ExpectRows
    // compares entries that begin with the tag: a panel made with tag 30 is expected to log "30
    // UpdateFriends".
    return Make<ReplyPanel>(scene, log, tag);
  }
  void MainUnitChangeComplete() override { Record("MainUnitChangeComplete"); }
  void NickNameChangeComplete() override { Record("NickNameChangeComplete"); }
  void SetChangeState(uint8_t state) override { Record("SetChangeState " + std::to_string(state)); }
  void BCActiveComplete(uint16_t points) override { Record("BCActiveComplete " + std::to_string(points)); }
  void BCTreeResetComplete(unsigned int, unsigned int) override { Record("BCTreeResetComplete"); }
  void OpenedBluePrint(unsigned short, unsigned int) override { Record("OpenedBluePrint"); }
  void AnalyzeBluePrintStartComplete(unsigned char attemptsLeft, long long endTime) override {
    // std::to_string widens the unsigned char to int, so 2 attempts and an end time of 500 give
    // "AnalyzeBluePrintStartComplete 2 500", with a digit and not the character of code 2. The
    // uint8_t values further down rely on the same widening.
    Record("AnalyzeBluePrintStartComplete " + std::to_string(attemptsLeft) + " " +
           std::to_string(endTime));
  }
  void AnalyzeComplete(unsigned char result, const _sDBUnitInfo& unit,
                       const _sUpgradeResourceInfo& resource) override {
    // One field stands for each struct, UnitDBID for the unit and Amount for the resource. Result
    // 1, unit 5 and amount 20 become "AnalyzeComplete 1 5 20"; the other fields never reach the
    // log, so a row cannot compare them here.
    Record("AnalyzeComplete " + std::to_string(result) + " " + std::to_string(unit.UnitDBID) + " " +
           std::to_string(resource.Amount));
  }
  void DiscardBluePrint() override { Record("DiscardBluePrint"); }
  void UnitSellComplete() override { Record("UnitSellComplete"); }
  void SetEnhanceResult(unsigned char, const _sDBUnitInfo&) override { Record("SetEnhanceResult"); }
  void SetLimitRaiseResult(const _sDBUnitInfo&) override { Record("SetLimitRaiseResult"); }
  void StartAnimation(bool) override { Record("StartAnimation"); }
  void UpdateUpgradeInfomation() override { Record("UpdateUpgradeInfomation"); }
  void Update() override { Record("Update"); }
  void RS_PurchaseUnitSlot() override { Record("RS_PurchaseUnitSlot"); }
  void PurchaseComplete() override { Record("PurchaseComplete"); }
  void RewardComplete(uint8_t step) override { Record("RewardComplete " + std::to_string(step)); }
  void SupportUnitDeployComplete(uint8_t slot, uint64_t unit) override {
    // Slot first, then unit, parted by one space: slot 1 with unit 5 reads
    // "SupportUnitDeployComplete 1 5". Rows are compared as whole strings, so a change of this
    // format means changing the rows that use it.
    Record("SupportUnitDeployComplete " + std::to_string(slot) + " " + std::to_string(unit));
  }
  void SetBilding(const _sBuildingBasicInfo&) override { Record("SetBilding"); }
  void RunBuildingLevelUpEffect() override { Record("RunBuildingLevelUpEffect"); }
  void ResetExpGauge() override { Record("ResetExpGauge"); }
  void UpdateExp(int) override { Record("UpdateExp"); }
  void UpdateBuildingInfo() override { Record("UpdateBuildingInfo"); }
  void ConvertComplete() override { Record("ConvertComplete"); }
  void UsedVPComplete(uint8_t, uint8_t, uint32_t, uint32_t, uint32_t, uint32_t) override {
    // None of the six values is logged. A row that expects this entry shows that the call was
    // made, not what it carried; the same holds for the other methods here that take arguments and
    // record only their name.
    Record("UsedVPComplete");
  }
  void ReLoadUnitList() override { Record("ReLoadUnitList"); }
  void OnRecievedReward() override { Record("OnRecievedReward"); }
  void PurchaseItemComplete(uint16_t, bool, uint32_t, uint32_t, const _sUserVipSystemInfo&) override {
    Record("PurchaseItemComplete");
  }
  void PurchaseItemError(int) override { Record("PurchaseItemError"); }
  void CallIABModule() override { Record("CallIABModule"); }
  void CheckIABStatusError(int) override { Record("CheckIABStatusError"); }
  void GetBonusGold(unsigned int) override { Record("GetBonusGold"); }
  void GetBonusGoldError(int) override { Record("GetBonusGoldError"); }
  void UpdateRecruitBtn() override { Record("UpdateRecruitBtn"); }
  void NotifyGoldBonus(bool) override { Record("NotifyGoldBonus"); }
  void UpdateResource() override { Record("UpdateResource"); }
  void IntegrateSuccess() override { Record("IntegrateSuccess"); }
  void DailyQuestRewardComplete() override { Record("DailyQuestRewardComplete"); }
  void OccupiedRewardGetSuccess() override { Record("OccupiedRewardGetSuccess"); }
  void openRankRewardPanel(unsigned char rank) override {
    Record("openRankRewardPanel " + std::to_string(rank));
  }
  void RefreshPostList() override { Record("RefreshPostList"); }
  void PostReceiveComplete() override { Record("PostReceiveComplete"); }
  void PostReceiveError() override { Record("PostReceiveError"); }
  void UpdateOffers() override { Record("UpdateOffers"); }
  void UpdateFriends() override { Record("UpdateFriends"); }
  // Shop: the recruit list and the store's results.
  void IABItemResult(int code, bool, const std::string&, const std::string&) override {
    // Only the code is kept; the flag and both strings are dropped, so a row expects for example
    // "IABItemResult 0".
    Record("IABItemResult " + std::to_string(code));
  }
  void IABItemResultForPC(int) override { Record("IABItemResultForPC"); }
  bool IsRefreshing() const override { return refreshing; }
  void SetRecruitList() override { Record("SetRecruitList"); }
  void SetRecruitUnitList(const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>&) override {
    Record("SetRecruitUnitList");
  }
  void SetRecruitResultSlot(uint8_t slot) override {
    Record("SetRecruitResultSlot " + std::to_string(slot));
  }
  void SetBonusPoint() override { Record("SetBonusPoint"); }
  void UpdateRecruitButtonForTicket() override { Record("UpdateRecruitButtonForTicket"); }
  void SetCompleteRewardUnit(const _sDBUnitInfo&) override { Record("SetCompleteRewardUnit"); }
  void CompleteAchievementReward(uint8_t kind, uint16_t, uint32_t) override {
    Record("CompleteAchievementReward " + std::to_string(kind));
  }
  void RefreshAchievementGauge() override { Record("RefreshAchievementGauge"); }
  void UpdateRecommandUsers() override { Record("UpdateRecommandUsers"); }
  void UpdateSearchUsers(const protocol::OrderedMap<Net::Guid, _sOtherUserInfo>&) override {
    Record("UpdateSearchUsers");
  }
  void OfferSucceed() override { Record("OfferSucceed"); }
  void FriendAccepted(const _sFriendInfo&) override { Record("FriendAccepted"); }
  void OfferRefused() override { Record("OfferRefused"); }
  void FriendDeleted() override { Record("FriendDeleted"); }
  void GetSupplies(uint32_t, const protocol::OrderedMap<unsigned short, _sUpgradeResourceInfo>&,
                   int64_t) override {
    Record("GetSupplies");
  }
  void OnResearchSuccess(const _sDBUnitInfo&) override { Record("OnResearchSuccess"); }
  void OnReTrySuccess(const _sDBUnitInfo&, uint8_t retries) override {
    Record("OnReTrySuccess " + std::to_string(retries));
  }
  void OnConfirm(uint64_t unit) override { Record("OnConfirm " + std::to_string(unit)); }
  // The training list and deployment.
  void update(float) override { Record("update"); }
  uint8_t GetSelectedSlot() const override { return trainingSlot; }
  uint8_t GetSlot() const override { return trainingSlot; }
  _sTrainingInfo GetTraining() const override {
    // A fixed answer for a caller that asks the panel what to train: type 2, time option 1 and
    // unit 5 in the first trainee place. The getters record nothing, so rows do not list them, but
    // a state check that depends on the answer has to use these same numbers.
    _sTrainingInfo training;
    training.TrainingType = 2;
    training.TimeOption = 1;
    training.TraineeUnitDBIDs[0] = 5;
    return training;
  }
  void OpenTopRanker(const protocol::OrderedMap<unsigned short, _sUserRankingInfo>&) override {
    Record("OpenTopRanker");
  }
  // Clan.
  void SetClanInfo() override { Record("SetClanInfo"); }
  void RS_ClanAttendance(uint32_t, uint32_t, uint8_t, uint32_t) override {
    Record("RS_ClanAttendance");
  }
  void RS_ClanAttendanceClanReward(const _sClanResourceInfo&) override {
    Record("RS_ClanAttendanceClanReward");
  }
  void ClanJoinApplyComplete(uint8_t status) override {
    Record("ClanJoinApplyComplete " + std::to_string(status));
  }
  void ClanJoinCancleComplete() override { Record("ClanJoinCancleComplete"); }
  void SetTopClan(const std::map<uint16_t, _sClanMainInfo>&) override { Record("SetTopClan"); }
  void SetTopClan(const ClanRankMap&, uint32_t total) override {
    // The total also tells the two overloads apart in the log: this one gives "SetTopClan 12", the
    // one without a total gives the bare name.
    Record("SetTopClan " + std::to_string(total));
  }
  void RemoveTopClan() override { Record("RemoveTopClan"); }
  void SetRecommendClanList(const std::map<uint16_t, _sClanMainInfo>&) override {
    Record("SetRecommendClanList");
  }
  void SetSearchClan(const _sClanMainInfo&) override { Record("SetSearchClan"); }
  void SetSearchClanError() override { Record("SetSearchClanError"); }
  void AcceptJoin() override { Record("AcceptJoin"); }
  void RejectJoin() override { Record("RejectJoin"); }
  void AcceptJoinError() override { Record("AcceptJoinError"); }
  void MemberBanComplete() override { Record("MemberBanComplete"); }
  void MemberGradeChange(uint8_t grade) override {
    Record("MemberGradeChange " + std::to_string(grade));
  }
  void MasterMandateComplete() override { Record("MasterMandateComplete"); }
  void SecessionComplete() override { Record("SecessionComplete"); }
  void DismissComplete() override { Record("DismissComplete"); }
  void IntroductionChangeComplete() override { Record("IntroductionChangeComplete"); }
  void NoticeChangeComplete() override { Record("NoticeChangeComplete"); }
  void ClanMarkChangeComplete() override { Record("ClanMarkChangeComplete"); }
  void JoinConditionChangeComplete() override { Record("JoinConditionChangeComplete"); }
  void RequestClanInfoChangeFromServer() override { Record("RequestClanInfoChangeFromServer"); }
  void PlayLevelUpEffect() override { Record("PlayLevelUpEffect"); }
  void UpdateItemList() override { Record("UpdateItemList"); }
  void PurchaseComplete(uint8_t slot, uint32_t) override {
    // The slot separates this overload from the PurchaseComplete without arguments, which logs the
    // name alone.
    Record("PurchaseComplete " + std::to_string(slot));
  }
  void SetPurchasedUnit(uint8_t, uint32_t, uint64_t) override { Record("SetPurchasedUnit"); }
  void UpdatePlayerInfoClanName() override { Record("UpdatePlayerInfoClanName"); }
  void EnterMyGroupChannel() override { Record("EnterMyGroupChannel"); }
  void ExitGroupChannel() override { Record("ExitGroupChannel"); }
  // Alliance war and joint operation.
  void AllianceTotalWarEnterFSM() override { Record("AllianceTotalWarEnterFSM"); }
  void RS_ATW_TopRankerInfo(const std::map<uint16_t, _sATW_RankingInfo>&) override {
    Record("RS_ATW_TopRankerInfo");
  }
  void RS_ATW_PrevTopRankerInfo(const std::map<uint16_t, _sATW_RankingInfo>&) override {
    Record("RS_ATW_PrevTopRankerInfo");
  }
  void RS_ATW_HallofFameInfo(const std::map<uint16_t, _sATW_RankingInfo>&) override {
    Record("RS_ATW_HallofFameInfo");
  }
  void SetBattleRecord(const protocol::OrderedMap<unsigned short, _sATW_BattleLog_Node>&) override {
    Record("SetBattleRecord");
  }
  void SetClanReward(uint8_t, uint32_t, uint16_t, uint16_t, const _sClanResourceInfo& gained,
                     const std::string&) override {
    // The first of the gained amounts stands for the whole resource struct. The number also sets
    // this entry apart from the other SetClanReward overload, which records no value.
    Record("SetClanReward " + std::to_string(gained.Amounts[0]));
  }
  void SetSeasonReward(uint16_t, uint32_t, uint32_t, uint16_t, uint32_t gold, uint32_t) override {
    // Of the six values only the fifth, the gold, is logged.
    Record("SetSeasonReward " + std::to_string(gold));
  }
  void SetPersonalReward(uint8_t, uint16_t, uint16_t, uint16_t, uint32_t honor, uint32_t,
                         const std::string&) override {
    Record("SetPersonalReward " + std::to_string(honor));
  }
  void SetTopRanker(const JointOperationRankerMap&) override { Record("SetTopRanker"); }
  void UpdateClanTopRankInfo() override { Record("UpdateClanTopRankInfo"); }
  void SetPrevTopClan(const ClanRankMap&, uint32_t total) override {
    Record("SetPrevTopClan " + std::to_string(total));
  }
  void SetPrevTopRanker(const JointOperationRankerMap&) override { Record("SetPrevTopRanker"); }
  void SetPlayerReward(int, uint32_t, uint32_t, uint32_t) override { Record("SetPlayerReward"); }
  void SetClanReward(int, uint32_t, uint32_t, const _sClanResourceInfo&) override {
    Record("SetClanReward");
  }
  void SetClanMemberRewrad(int, uint32_t, uint32_t, uint32_t, uint32_t) override {
    Record("SetClanMemberRewrad");
  }
  void RequestRewardFromServer(uint8_t step) override {
    Record("RequestRewardFromServer " + std::to_string(step));
  }

  bool refreshing = false;
  uint8_t trainingSlot = 2;
};

// Loads a table file into the game data the scene reads.
inline void LoadTable(const test_support::TableFile& table) {
  // The bytes are held in a local because the loader gets a raw pointer into them; the string has
  // to stay alive until the call returns.
  const std::string bytes = table.bytes();
  // The length is passed separately, so zero bytes inside the table do not cut it short.
  singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit().DataLoadFromBuffer(
      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
}

// One reply of the fan-out: the call, the panel it reaches under its tag with the calls it
// makes there, and what follows whether the panel is open or not.
struct ReplyRow {
  // Goes into the failure trace only. It does not select the call, so it has to be kept in step
  // with it by hand.
  const char* reply;
  // Zero stands for a reply without a panel: ExpectRows then puts none in place in any variant,
  // and panelCalls stays empty because nothing is there to record them.
  int tag;  // where the panel is found
  // Runs once for each variant, so three times per row, each time on a new scene. Anything it
  // captures must not carry changes from one run into the next.
  std::function<void(CBaseCampScene&)> call;
  // Written without the tag and in the order of the calls: "RewardComplete 3", to which ExpectRows
  // adds the tag in front.
  std::vector<std::string> panelCalls;
  // Has to hold in all three variants, so a reply may not make its notice request depend on the
  // panel.
  bool notice;  // RQ_NotifyInfo follows
  // Needed in each row: it is called without a check, and an empty std::function throws
  // std::bad_function_call. A reply that writes nothing still needs a function that returns true.
  std::function<bool(const CUserInfoMgr&)> state;  // the write, also with the panel absent
  // Tags that must be gone from the scene after the call. This field and the ones after it have
  // defaults, so a row can end with state.
  std::vector<int> removed = {};
  int sound = 0;  // the UI effect sound played, 0 none
  // What the reply writes only through its open panel (the panel's state), when anything.
  std::function<bool(const CUserInfoMgr&)> openState = {};
};

// Fixture for tests that hand their rows to ExpectRows. One test covers many rows, so the state
// that GoogleTest would renew between tests is renewed here by Prepare, once for each row and
// variant.
class BaseCampReplyTableTest : public BaseCampFixture {
 protected:
  // Brings the fixture back to its starting point in the middle of a test. Without it, the user
  // data written by one variant would satisfy the state check of the next even if that reply wrote
  // nothing.
  void Prepare() {
    engine::Director::instance().reset();
    Drop<CUserInfoMgr>();
    // GoogleTest calls SetUp once per test, so it is called again by hand, after the old user data
    // has been dropped.
    SetUp();
    log.clear();
  }
  // Each row with its panel open, absent and of another class: the panel's calls only when
  // it is open, the state write, the notice request, removals and sound in every case.
  void ExpectRows(const std::vector<ReplyRow>& rows) {
    // The failure trace shows these as numbers: 0 is open, 1 is absent, 2 is another class.
    enum Variant { kOpen, kAbsent, kOtherClass };
    for (const ReplyRow& row : rows) {
      for (const Variant variant : {kOpen, kAbsent, kOtherClass}) {
        SCOPED_TRACE(std::string(row.reply) + " variant " + std::to_string(variant));
        Prepare();
        CBaseCampScene* scene = Run();
        // Something has to stand at these tags first; otherwise the check for their removal below
        // would pass without the reply doing anything.
        for (int tag : row.removed) Open(scene, tag);
        if (row.tag != 0 && variant == kOpen) {
          scene->addChild(ReplyPanel::create(scene, &log, row.tag));
        } else if (row.tag != 0 && variant == kOtherClass) {
          // A panel is found under the right tag here, but it is not a ReplyPanel. The reply has
          // to notice that the contract is not fulfilled and leave the panel alone.
          Open(scene, row.tag)->closesOnBack = false;
        }
        session->Release();  // the reply came
        // Starting the scene may already have sent requests and played sounds. Both records are
        // emptied right before the call, so what they hold afterwards comes from the reply.
        session->sent.clear();
        engine::AudioEngine::instance().clearCalls();
        row.call(*scene);
        std::vector<std::string> expected;
        // In the other two variants the expected list stays empty, so a single recorded call fails
        // the row.
        if (variant == kOpen) {
          for (const std::string& call : row.panelCalls) {
            // With tag 30 the listed "OnConfirm 5" becomes "30 OnConfirm 5", the form in which the
            // panel records it.
            expected.push_back(std::to_string(row.tag) + " " + call);
          }
        }
        // Vectors are equal only with the same entries in the same order, so an extra, missing or
        // swapped call fails.
        EXPECT_EQ(log, expected);
        EXPECT_TRUE(row.state(User()));
        // Optional, unlike state, so it is tested for being set before it is called.
        if (variant == kOpen && row.openState) {
          EXPECT_TRUE(row.openState(User()));
        }
        // Only the last request counts: others may go out before the notice request, but none
        // after it. The test for an empty list comes first because back() on an empty vector is
        // undefined.
        const bool noticed =
            !session->sent.empty() && session->sent.back() == C2GS::Rmi_RQ_NotifyInfo;
        EXPECT_EQ(noticed, row.notice);
        for (int tag : row.removed) EXPECT_EQ(scene->getChildByTag(tag), nullptr) << tag;
        // A row with sound 7 expects exactly one effect, number 7, so playing it twice fails too;
        // sound 0 expects silence from the UI effects.
        EXPECT_EQ(PlayedSounds(), row.sound ? std::vector<int>{row.sound} : std::vector<int>{});
      }
    }
  }
  // The UI effect sounds played, by number.
  static std::vector<int> PlayedSounds() {
    std::vector<int> sounds;
    for (const std::string& call : engine::AudioEngine::instance().calls()) {
      const size_t at = call.find("sound/effect/ui/ui_");
      // rfind with position 0 matches only at the start of the string, so this keeps calls that
      // begin with playEffect and skips other audio calls that mention the same path.
      if (call.rfind("playEffect", 0) == 0 && at != std::string::npos) {
        // The searched prefix is 19 characters long, so the two characters after it are the
        // number: "ui_07" gives "07" and then 7. std::stoi throws if no digit follows, and a third
        // digit would be cut off.
        sounds.push_back(std::stoi(call.substr(at + 19, 2)));
      }
    }
    return sounds;
  }
};
