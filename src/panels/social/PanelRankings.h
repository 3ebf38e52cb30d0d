#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"

// The operation area's ranking panels over one list layout: the top rankers (the player's own
// row framed) and the 16 grades with the player's current one marked.
class CRankingListPanel : public CKitPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpvpinfolist.xml";
  enum eControl : uint16_t { eCloseControl = 1 };
  enum eTag : int { eContent = 1000, eList = 1100 };
  void HandlerRegisterStep() override;
  void OnClose(engine::Ref*) { Close(); }
  void CallbackMethod(unsigned long, void*) override {}

 protected:
  // The layout with the title sprite of the frame name.
  bool InitList(CSceneBase* scene, const char* title);
};

class CPanelTopRanking : public CRankingListPanel, public IPanelTopRanking {
 public:
  static CPanelTopRanking* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  // One row per ranker, by rank ascending.
  void SetTopRanker(const protocol::OrderedMap<unsigned short, _sUserRankingInfo>& rankers) override;
};

class CPanelRankingReward : public CRankingListPanel {
 public:
  static constexpr int kTag = 400062;
  // In each grade's row (tagged 16 for the lowest grade ... 1 for the highest).
  enum eRowTag : int { eNowRank = 1101, eHolders = 1102, eScore = 1103, eFirstReward = 1111 };
  static CPanelRankingReward* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void InitRankingStep();
  // The row of the player's grade shows its mark; a grade outside the table marks none.
  void SetNowRankGrade();
};

// A grade reached (style 1: its name and icon), then on confirm its rewards (style 2); a
// second confirm closes it. A grade outside the table closes it at once.
class CPanelPopup_RankingReward : public CKitPanel, public IPanelPopupRankingReward {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_rankingreward.xml";
  enum eControl : uint16_t { eConfirmControl = 1 };
  enum eTag : int { eGradeName = 102, eGradeText = 103, eGradeIcon = 104, eFirstReward = 105 };

  static CPanelPopup_RankingReward* create(CSceneBase* scene, unsigned long callbackId, ICallBackHandler* handler,
                                           uint8_t grade);
  bool initWithSceneBase(CSceneBase* scene, unsigned long callbackId, ICallBackHandler* handler, uint8_t grade);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void onEnter() override;

  void SetGrade(uint8_t grade) override;
  void setStyle(int style);
  int GetStyle() const { return style_; }
  void OnConfirm(engine::Ref* sender);
  void keyBackClicked() override { OnConfirm(nullptr); }
  void CallbackMethod(unsigned long, void*) override {}

 private:
  void CloseNow(float);

  unsigned long callbackId_ = 0;        // kept, never called
  ICallBackHandler* handler_ = nullptr;  // kept, never called
  uint8_t grade_ = 0;
  int style_ = 1;
};
