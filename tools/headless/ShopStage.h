#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace devserver {
class MockGameServer;
}
class CBaseCampScene;
class CPanelShop;
class CRecordingJavaPlatform;

// The scripted player of the shop family, through the real session on the loaded base camp:
// the shop's recruit page with its twelve slots (renewed by the server when its time has
// come) and one recruit for gold, its roulette run to the server's slot and its unit shown on
// the arrival belt; on the gold page a package bought for gold and one through the store (the
// recording Java part's IABItem answered through nativeIABResult, the receipt kept by the
// purchase keeper until the server granted it); the VIP panel browsed one level on, the event
// shop opened and closed; then the growth fund, once the server granted what it asks (VIP level
// 3, player level 10) and the base camp loaded the player's blocks again: bought through its panel, its
// first reward taken. Each action waits for the replies of the one before.
class CShopStage {
 public:
  using Line = std::function<void(const std::string&)>;
  // The game server grants the growth fund's needs (none: the stage fails there).
  CShopStage(Line line, const CRecordingJavaPlatform& java, devserver::MockGameServer* game)
      : line_(std::move(line)), java_(java), game_(game) {}

  // Writes the shop family's layouts below the writable folder.
  static void Prepare(const std::string& writable);

  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  const std::string& Summary() const { return summary_; }
  std::string Waiting() const;

 private:
  enum class eStep {
    Shop, Slots, Recruit, Recruited, GoldPackage, GoldBought, StorePackage, StoreAsked, StorePaid, Vip,
    EventShop, GrowthFund, FundReload, FundReloaded, FundBought, FundRewarded, Done
  };

  bool Fail(const std::string& why);
  void Note(const std::string& text);
  // Picks the gold page's package sold in that currency and confirms its detail.
  bool Choose(CPanelShop& shop, uint8_t currency);
  // The server's development grant of the growth fund's needs, announced as a line; false (and
  // failed) without the player.
  bool GrantGrowthFundNeeds();
  // The store's IABItem calls recorded so far.
  size_t StoreCalls() const;

  Line line_;
  const CRecordingJavaPlatform& java_;
  devserver::MockGameServer* game_;
  eStep step_ = eStep::Shop;
  std::string failure_;
  std::string summary_;
  uint32_t seed_ = 0;
  size_t units_ = 0, storeCalls_ = 0;
  uint16_t package_ = 0;
  uint32_t gold_ = 0;
  bool beltSeen_ = false;
};
