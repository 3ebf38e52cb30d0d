#include "panels/shop/ShopPurchases.h"

#include <gtest/gtest.h>

#include "data/Singleton.h"
#include "devserver/TempDir.h"
#include "panels/shop/PurchaseKeeper.h"
#include "platform/RuntimeBridge.h"
#include "system/FileUtils.h"

namespace {

// A base camp stand-in: what still reaches the scene.
struct Host : IPurchaseHost {
  int results = 0;
  CSceneBase* GetPurchaseScene() override { return nullptr; }
  void IABItemResult(int, bool, const std::string&, const std::string&) override { ++results; }
  void IABItemResultReady() override {}
};

TEST(ShopPurchases, TheBridgeHandsStoreAnswersToTheKeeperBeforeAnyScene) {
  test_support::TempDir writable;
  engine::FileUtils::instance().setWritableRoot(writable.path());
  Host host;
  CRuntimeBridge& bridge = *singleton<CRuntimeBridge>::InstancePtr();
  bridge.SetPurchaseHost(&host);
  CPurchaseKeeper& keeper = InstallPurchaseKeeper();
  EXPECT_EQ(bridge.GetPurchaseKeeper(), &keeper);
  keeper.Begin(400019, 42);
  bridge.IABItemResult(1, true, "receipt", "signature");
  ASSERT_EQ(keeper.Records().size(), 1u);
  EXPECT_EQ(keeper.Records()[0].package, 42);
  EXPECT_EQ(host.results, 0);  // no base camp scene runs: no shop to tell, nothing lost

  UninstallPurchaseKeeper();
  EXPECT_EQ(PurchaseKeeper(), nullptr);
  bridge.IABItemResult(1, false, "", "");
  EXPECT_EQ(host.results, 1);  // without a keeper the scene hears it as before
  bridge.WithdrawPurchaseHost(&host);
  singleton<CRuntimeBridge>::DestroyInstance();
}

}  // namespace
