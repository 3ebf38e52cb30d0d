#pragma once

#include <cstdint>
#include <map>

#include "app/BaseCampClanPanels.h"
#include "engine/MenuItemSprite.h"
#include "panels/kit/KitPanel.h"

class CCScrollMenu;

// The alliance war's clan rankings in three lists, each asked for when its cache needs it: the
// current season (old after 300 s) with the own clan's standing, the previous season and the
// hall of fame (once per player state).
class CPanelAllianceTotalWarRanking : public CKitPanel, public IPanelAllianceTotalWarRanking {
 public:
  static constexpr int kTag = IPanelAllianceTotalWarRanking::kTag;
  static constexpr const char* kLayout = "ui/xml/panelalliancetotalwarranking.xml";
  enum eTagId : int { eContent = 1000, eTurned = 1100, eTabBlock = 1300, eTabs = 1310, eSwitch = 1400,
                      eCurrentList = 1410, ePreviousList = 1420, eHallList = 1430, eStanding = 1500,
                      eOwnRank = 1510, eOwnScore = 1520 };
  enum eMode : int { eCurrent = 1, ePrevious = 2, eHallOfFame = 3 };
  enum eControl : uint16_t { eModeTab1 = 1, eModeTab2, eModeTab3, eRankingInfo, eTotalWarInfo, eBattleInfo };

  // One clan of a list: its mark, names, the value, rank text (ranks under 100) and score. It
  // keeps a copy of the record, so it outlives the list it was made from.
  class CAllianceTotalWarRankingMenuItem : public engine::MenuItemSprite {
   public:
    enum eTagId : int { eContent = 1, eBackground, eMarkPlace, eNameBox, eName, eSecondName, eValue, eRank, eScore,
                        eOwnFrame };
    static CAllianceTotalWarRankingMenuItem* create(const _sATW_RankingInfo& record, uint32_t rankedCount);
    void SetVisibleMyClanFrame(bool shown);
    const _sATW_RankingInfo& Record() const { return record_; }
    engine::Node* GetContent() const { return content_; }

   private:
    CAllianceTotalWarRankingMenuItem() = default;
    using engine::MenuItemSprite::init;
    bool init(const _sATW_RankingInfo& record, uint32_t rankedCount);
    void initView(uint32_t rankedCount);

    _sATW_RankingInfo record_;
    engine::Node* content_ = nullptr;  // a child
  };

  static CPanelAllianceTotalWarRanking* create(CSceneBase* scene);
  using CKitPanel::initWithSceneBase;
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void CallbackMethod(unsigned long, void*) override {}
  void keyBackClicked() override { Close(); }

  void SetRankingMode(int mode);
  void RS_ATW_TopRankerInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) override;
  void RS_ATW_PrevTopRankerInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) override;
  void RS_ATW_HallofFameInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) override;

  void onModeSelected(engine::Ref* sender);
  void OnRankingInfo(engine::Ref*) { SetRankingMode(eCurrent); }
  void OnTotalWarInfo(engine::Ref*);
  void OnBattleInfo(engine::Ref*);

  CCScrollMenu* ShownList() const { return list_; }

 private:
  // Fills the shown list: ranked counts as given (0: every row's background 0), the own clan
  // framed when asked.
  void Fill(const std::map<uint16_t, _sATW_RankingInfo>& clans, bool ranked, bool markOwn);

  CCScrollMenu* list_ = nullptr;  // a node of the layout
};
