#pragma once

#include <map>

#include "panels/clan/ClanJoinPanel.h"

// The top clans in rank order: a player without a clan applies to one, joins one that admits
// freely, cancels the application, opens the search or starts a clan; a member sees the own clan
// framed and its rank.
class CPanelClanRanking : public CClanJoinPanel, public IPanelClanRanking {
 public:
  static constexpr const char* kLayout = "ui/xml/panelclanranking.xml";
  enum eControl : uint16_t { eItem = 1, eSearch, eAbout, eCreateClan, eJoin, eInfo, eJoinCancel };

  static CPanelClanRanking* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void keyBackClicked() override;

  void SetTopClan(const std::map<uint16_t, _sClanMainInfo>& clans) override;
  void RemoveTopClan() override;

  void onSearch(engine::Ref* sender);
  void onAbout(engine::Ref* sender);

 private:
  CPanelClanRanking() : CClanJoinPanel(kRankingJoinRules) {}
};
