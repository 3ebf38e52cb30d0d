#pragma once

#include <map>

#include "engine/EditBox.h"
#include "panels/clan/ClanJoinPanel.h"

// A clan found by its name or picked from the server's recommended clans, joined, applied to or
// left as the clan ranking does; the ranking button and the back key go back to the ranking.
class CPanelClanSearch : public CClanJoinPanel, public IPanelClanSearch, public engine::EditBoxDelegate {
 public:
  static constexpr const char* kLayout = "ui/xml/panelclansearch.xml";
  static constexpr int kNameBox = 1201, kMaxNameLength = 12;
  enum eControl : uint16_t { eItem = 1, eCreateClan, eJoin, eJoinCancel, eInfo, eRecommend, eRankList };
  enum eListMode : uint8_t { eNone = 0, eRecommended, eSearchResult };

  static CPanelClanSearch* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void keyBackClicked() override { onClanRankList(nullptr); }

  void SetRecommendClanList(const std::map<uint16_t, _sClanMainInfo>& clans) override;
  void SetSearchClan(const _sClanMainInfo& clan) override;
  void SetSearchClanError() override;
  // The recommended list from the cache, or a request for it when the cache is old.
  void UpdateList();

  void editBoxReturn(engine::EditBox* box) override;
  void onRecommandClan(engine::Ref* sender);
  void onClanRankList(engine::Ref* sender);

  eListMode ListMode() const { return listMode_; }

 private:
  CPanelClanSearch() : CClanJoinPanel(kSearchJoinRules) {}

  engine::EditBox* nameBox_ = nullptr;  // a node of the layout
  eListMode listMode_ = eNone;
};
