/*
 * Checks two seams: the registry that makes panels by tag and hands them out behind an interface,
 * and the hooks that carry notifications from the client state to the Java part. Registry and
 * hooks are shared by the whole process, so the tests clear the one and uninstall the other before
 * they end.
 */
#include <gtest/gtest.h>

#include "PlatformTestEnv.h"
#include "engine/Ref.h"
#include "platform/PanelRegistry.h"
#include "platform/PlatformHooks.h"
#include "state/AlramRegisterMgr.h"
#include "state/StateHooks.h"
#include "ui/PanelBase.h"

namespace {

// Unrelated to CPanelBase, so CreateAs has to find it by a cast across the object at run time.
// That works because both types are polymorphic.
class Contract {
 public:
  virtual ~Contract() = default;
  virtual int Answer() = 0;
};

class Panel : public CPanelBase, public Contract {
 public:
  static Panel* create(CSceneBase* scene) {
    auto* panel = new Panel;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  int Answer() override { return 42; }
};

// A panel that can be made but lacks the contract, for the case where creation succeeds and the
// cast does not.
class Plain : public CPanelBase {
 public:
  void HandlerRegisterStep() override {}
};

TEST(PanelRegistry, CreatesRegisteredPanelsBehindTheirContractAndNullOtherwise) {
  PlatformTestEnv env;
  CPanelRegistry& registry = CPanelRegistry::Instance();
  registry.Clear();
  EXPECT_EQ(registry.Create(400019, nullptr), nullptr);
  EXPECT_EQ(registry.CreateAs<Contract>(400019, nullptr), nullptr);

  registry.Register(400019, [](CSceneBase* scene) -> CPanelBase* { return Panel::create(scene); });
  registry.Register(400020, [](CSceneBase*) -> CPanelBase* { return nullptr; });  // failed create
  registry.Register(400021, [](CSceneBase*) -> CPanelBase* {
    auto* plain = new Plain;
    plain->init();
    plain->autorelease();
    return plain;
  });
  Contract* panel = registry.CreateAs<Contract>(400019, nullptr);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Answer(), 42);
  // The creator sets no tag, so the one found here was given by the registry.
  EXPECT_EQ(dynamic_cast<CPanelBase*>(panel)->getTag(), 400019);
  // A creator returning null and a panel without the contract both end as null for the caller;
  // only the log tells them apart.
  EXPECT_EQ(registry.CreateAs<Contract>(400020, nullptr), nullptr);
  EXPECT_EQ(registry.CreateAs<Contract>(400021, nullptr), nullptr);
  EXPECT_EQ(registry.CreateAs<Contract>(400021, nullptr), nullptr);
  // Each tag once, however often it is asked for.
  EXPECT_EQ(env.log.textsWithTag("PanelRegistry"),
            (std::vector<std::string>{"panel 400019 is not registered", "panel 400020 cannot be made",
                                      "panel 400021 does not fulfil the caller's contract"}));
  // Registering an empty creator takes the entry away.
  registry.Register(400019, nullptr);
  EXPECT_FALSE(registry.IsRegistered(400019));

  // A creator made for something hears the caller's arguments; one without ignores them.
  std::vector<int> heard;
  // Writes into a local vector by reference, so this creator must be gone from the shared registry
  // before the test returns.
  registry.RegisterWithArguments(400056, [&heard](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
    heard.assign(arguments.begin(), arguments.end());
    return arguments.empty() ? nullptr : Panel::create(scene);
  });
  // Without arguments the creator receives an empty list, not the values of an earlier call.
  EXPECT_EQ(registry.Create(400056, nullptr), nullptr);
  EXPECT_TRUE(heard.empty());
  CPanelBase* made = registry.Create(400056, nullptr, {1, 2, 3});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getTag(), 400056);
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 3}));
  // Create() asks only for a panel, so the one that failed CreateAs above is returned here.
  EXPECT_NE(registry.Create(400021, nullptr, {7}), nullptr) << "a creator without arguments ignores them";
  registry.RegisterWithArguments(400056, nullptr);
  EXPECT_FALSE(registry.IsRegistered(400056));
  registry.Clear();
}

TEST(PlatformHooks, NotificationsOfTheClientStateReachTheJavaPart) {
  PlatformTestEnv env;
  InstallPlatformHooks();
  CAlramRegisterMgr alarms;
  alarms.SetEnabled(true);
  alarms.RegisterAlram(CAlramRegisterMgr::eNotification_Training, 90, "done");
  // The exact list below shows that only the registration reaches Java: enabling and clearing add
  // no call of their own.
  alarms.ClearAlram();
  EXPECT_EQ(env.java.CallLines(), std::vector<std::string>{"registerAlram(2, 90, \"done\")"});
  UninstallPlatformHooks();
  // The hook must be empty again, since the recording Java part it led to ends with this test.
  EXPECT_FALSE(stateHooks().registerAlram);
}

}  // namespace
