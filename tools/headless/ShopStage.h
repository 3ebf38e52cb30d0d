#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;

// The scripted player of the shop family, through the real session on the loaded base camp:
// the shop's recruit page with its twelve slots (renewed by the server when its time has
// come), the VIP panel browsed one level on, the event shop and the growth fund opened and
// closed. Each action waits for the replies of the one before.
class CShopStage {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CShopStage(Line line) : line_(std::move(line)) {}

  // Writes the shop family's layouts below the writable folder.
  static void Prepare(const std::string& writable);

  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  const std::string& Summary() const { return summary_; }
  std::string Waiting() const;

 private:
  enum class eStep { Shop, Slots, Vip, EventShop, GrowthFund, Done };

  bool Fail(const std::string& why);
  void Note(const std::string& text);

  Line line_;
  eStep step_ = eStep::Shop;
  std::string failure_;
  std::string summary_;
  uint32_t seed_ = 0;
};
