// The store's results from the app: the running base camp is the purchase host.
#include <iterator>

#include "app/BaseCampPanels.h"
#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampReplySteps.h"
#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "platform/RuntimeBridge.h"
#include "session/PanelContracts.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/PanelBase.h"

namespace {

// Measured in the summed dt of UpdateStoreResult, so the fetch comes on the first update at or
// past this limit.
constexpr float kStoreResultWaitSeconds = 0.7f;

}  // namespace

CSceneBase* CBaseCampScene::GetPurchaseScene() { return this; }

void CBaseCampScene::IABItemResult(int code, bool ok, const std::string& receipt,
                                   const std::string& signature) {
  engine::platformLog(engine::LogPriority::Info, "CBaseCampScene", "CBaseCampScene::IABItemResult");
  ForShops([&](IPanelShop& shop) { shop.IABItemResult(code, ok, receipt, signature); });
}

void CBaseCampScene::IABItemResultForPC(int code) {
  engine::platformLog(engine::LogPriority::Info, "CBaseCampScene",
                      "CBaseCampScene::IABItemResultForPC");
  // Goes to the normal shop alone, whereas IABItemResult goes through ForShops.
  if (auto* shop = PanelAs<IPanelShop>(IPanelShop::kTag)) shop->IABItemResultForPC(code);
}

// Fetches nothing yet; it arms the wait that UpdateStoreResult counts down.
void CBaseCampScene::IABItemResultReady() {
  storeResultWaiting_ = true;
  storeResultWait_ = 0;
}

// Does nothing until armed, so time before the ready signal is not counted.
void CBaseCampScene::UpdateStoreResult(float dt) {
  if (!storeResultWaiting_) return;
  storeResultWait_ += dt;
  if (storeResultWait_ < kStoreResultWaitSeconds) return;
  // Cleared ahead of the fetch, so a new ready signal raised during GetIABResult stays armed and
  // is not lost.
  storeResultWaiting_ = false;
  singleton<CRuntimeBridge>::InstancePtr()->GetIABResult();
}
