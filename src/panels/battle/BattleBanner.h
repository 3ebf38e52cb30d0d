#pragma once

#include <cstdint>
#include <initializer_list>

#include "battlescene/scene/BattlePanels.h"
#include "ui/PanelBase.h"

namespace engine {
class FiniteTimeAction;
}

// The win and lose banners: a layout of animated sprites over a dimmed layer that reports its
// callback id to the handler once, on a touch or (within an auto battle) when it has played.
class CBattleBanner : public CPanelBase, public IBattleResultPanel {
 public:
  bool Open(uint8_t variant, ICallBackHandler* handler, unsigned long callbackId) override;
  void HandlerRegisterStep() override {}
  void onEnter() override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void keyBackClicked() override {}

  bool HasReported() const { return m_reported; }

 protected:
  // The layout file, the music of the banner and its animation.
  CBattleBanner(const char* layout, uint8_t music) : m_layout(layout), m_music(music) {}
  virtual void PlayAnimation(uint8_t variant) = 0;
  // False: a touch is swallowed without a report.
  virtual bool ReportsOnTouch() const = 0;
  bool InAutoBattle() const;
  // Reports once; nothing afterwards.
  void Report();
  // The sprite starts invisible at the scale and runs the actions in order, spinning meanwhile
  // when a rate is given; nothing when the layout lacks it.
  void Animate(int tag, float scaleX, float scaleY,
               std::initializer_list<engine::FiniteTimeAction*> actions,
               float spinDegreesPerSecond = 0.0f);

 private:
  const char* m_layout;
  uint8_t m_music;
  ICallBackHandler* m_handler = nullptr;
  unsigned long m_callbackId = 0;
  bool m_reported = false;
};

// The win banner (tag 600009): variant 0 a win, 1 a joint operation won by annihilation, 2 one
// that ran out of phases.
class CPanelBattleWin : public CBattleBanner {
 public:
  static constexpr const char* kLayout = "ui/xml/panelbattlewin.xml";
  static constexpr float kSeconds = 1.1f;  // the last sprite's run, after which an auto battle goes on
  CPanelBattleWin() : CBattleBanner(kLayout, 3) {}

 private:
  void PlayAnimation(uint8_t variant) override;
  bool ReportsOnTouch() const override { return !InAutoBattle(); }
};

// The lose banner (tag 600010).
class CPanelBattleLose : public CBattleBanner {
 public:
  static constexpr const char* kLayout = "ui/xml/panelbattlelose.xml";
  CPanelBattleLose() : CBattleBanner(kLayout, 4) {}

 private:
  void PlayAnimation(uint8_t variant) override;
  bool ReportsOnTouch() const override { return true; }
};
