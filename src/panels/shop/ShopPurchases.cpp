/*
 * Owns the one purchase keeper and connects it to the network session, the runtime bridge and the
 * running base camp through hooks. The hooks look up the session, scene and shop panel at the
 * moment of the call, so they hold no pointers that a scene change could leave stale. The bridge
 * gets a plain pointer while the keeper stays owned here, so both must be changed together.
 */
#include "panels/shop/ShopPurchases.h"

#include <memory>

#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/shop/PurchaseKeeper.h"
#include "platform/RuntimeBridge.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "session/ServerSessionFace.h"
#include "system/FileUtils.h"

namespace {

std::unique_ptr<CPurchaseKeeper>& Installed() {
  static std::unique_ptr<CPurchaseKeeper> keeper;
  return keeper;
}

// Reads the instance pointer directly, so a session that does not exist counts as not connected.
bool Connected() {
  const CNetworkMgr* session = singleton<CNetworkMgr>::s_Instance;
  return session && session->HasServerConnection();
}

// The lock is asked after the connection check, which keeps CurrentServerSession out of play while
// there is no connection.
bool CanSend() { return Connected() && !CurrentServerSession().IsLock(); }

engine::Node* BaseCampChild(int tag) {
  engine::Scene* running = engine::Director::instance().getRunningScene();
  engine::Node* camp = running ? running->getChildByTag(CBaseCampScene::kTag) : nullptr;
  return camp ? camp->getChildByTag(tag) : nullptr;
}

}  // namespace

CPurchaseKeeper& InstallPurchaseKeeper() {
  CPurchaseKeeper::Hooks hooks;
  hooks.canSend = &CanSend;
  hooks.connected = &Connected;
  hooks.send = [](const PurchaseRecord& record) {
    // A refused request returns false with the cover still in place.
    if (!SendGameRequest(&C2GS::Proxy::RQ_IABPurchaseItem, record.package, record.receipt,
                         record.signature, record.storeCode)) {
      return false;
    }
    // The store's cover stays until the receipt is on its way.
    if (engine::Node* cover = BaseCampChild(CRuntimeBridge::kPurchaseCoverTag)) cover->removeFromParent();
    return true;
  };
  hooks.reportFirstSend = [](uint16_t package) {
    singleton<CRuntimeBridge>::InstancePtr()->ReportAdbrixActivity(2, 0, package);
  };
  hooks.tellShop = [](int tag, int code, bool ok, const std::string& receipt,
                      const std::string& signature) {
    // The cast gives null when the panel is gone or is no shop; the answer is then not shown to a
    // shop.
    if (auto* shop = dynamic_cast<IPanelShop*>(BaseCampChild(tag))) {
      shop->IABItemResult(code, ok, receipt, signature);
    }
  };
  std::unique_ptr<CPurchaseKeeper>& keeper = Installed();
  // The new keeper is built before the old one is destroyed by the assignment; the bridge is
  // pointed at the new one right after.
  keeper = std::make_unique<CPurchaseKeeper>(engine::FileUtils::instance().getWritablePath(),
                                             std::move(hooks));
  singleton<CRuntimeBridge>::InstancePtr()->SetPurchaseKeeper(keeper.get());
  return *keeper;
}

CPurchaseKeeper* PurchaseKeeper() { return Installed().get(); }

void UninstallPurchaseKeeper() {
  // The bridge lets go first, so it does not keep a pointer to a destroyed keeper.
  if (CRuntimeBridge* bridge = singleton<CRuntimeBridge>::s_Instance) bridge->SetPurchaseKeeper(nullptr);
  Installed().reset();
}
