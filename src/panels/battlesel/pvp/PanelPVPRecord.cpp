/*
 * Fills a scroll list with the player's past battles once, during initialisation, from the record
 * map kept in the user state. Records are put in descending key order, and each becomes a row made
 * from its opponent and result. The list is not refreshed afterwards, so records that arrive later
 * appear only in a newly created panel.
 */
#include "panels/battlesel/pvp/PanelPVPRecord.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/Singleton.h"
#include "engine/Sprite.h"
#include "panels/kit/TagPath.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/RankingUserMenuItem.h"

CPanelPVPRecord* CPanelPVPRecord::create(CSceneBase* scene) {
  auto* panel = new CPanelPVPRecord;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelPVPRecord::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  if (engine::Node* frame = getChildByTag(1000)) {
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(kRecordPicture)) {
      const engine::Size size = frame->getContentSize();
      // The anchor is the picture's top-left corner, which sits 3.5 % of the frame's width from
      // the left and 2.5 % of its height below the top.
      picture->setAnchorPoint({0.0f, 1.0f});
      picture->setPosition({size.width * 0.035f, size.height * 0.975f});
      frame->addChild(picture);
    }
  }
  SetPVPRecord();
  return true;
}

void CPanelPVPRecord::HandlerRegisterStep() { RegisterHandler(1, engine::menuSelector(&CPanelPVPRecord::OnClose)); }

void CPanelPVPRecord::SetPVPRecord() {
  const auto& records = singleton<CUserInfoMgr>::InstancePtr()->GetRankingBattleRecords();
  auto* list = FindAs<CCScrollMenu>(this, {1000, 1100});
  if (records.empty() || list == nullptr) return;
  // Holds pointers to the records, not copies; they are used only within this call.
  std::vector<std::pair<unsigned short, const _sUserRankingBattleRecordInfo*>> latestFirst;
  latestFirst.reserve(records.size());
  for (const auto& [key, record] : records) latestFirst.emplace_back(key, &record);
  // Keys 3, 1 and 7 give the rows 7, 3, 1.
  std::sort(latestFirst.begin(), latestFirst.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  list->removeAllChildren();
  for (const auto& [key, record] : latestFirst) {
    if (auto* row = CPVPUserMenuItem::create(CPVPUserMenuItem::ePopupType_BattleRecord, &record->Opponent,
                                             record->Result)) {
      list->addChild(row);
    }
  }
  list->setScrollOffset(0);
}
