#pragma once

#include <cstdint>
#include <string>

#include "panels/kit/KitPanel.h"
#include "state/EventBannerMgr.h"

// The event list: one small picture per event banner (at least six slots), each opening its
// banner.
class CPanelEvent : public CKitPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelevent.xml";
  enum eControl : uint16_t { eCloseControl = 1, eOpenControl };
  enum eTag : int { eContent = 1000, eList = 1100 };
  static constexpr int kSlots = 6;

  static CPanelEvent* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void InitEvent();
  void OnClose(engine::Ref*) { Close(); }
  void OnEventOpen(engine::Ref* sender);
  void CallbackMethod(unsigned long, void*) override {}
};

// One event banner: its large picture, by its type a button to the event battles or the
// event shop, and a detail button opening its link (web addresses only). In popup mode the
// back key shows the next banner due, at most four in a run.
class CPanelEventBanner : public CKitPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/paneleventbanner.xml";
  enum eControl : uint16_t { eDetailControl = 1, eCloseControl, eBattleControl, eShopControl };
  enum eTag : int { eContent = 1000, ePicture = 1001, eButtons = 1200, eBattleButton = 3, eShopButton = 4 };
  static constexpr int kEventBattleTag = 400095, kEventShopTag = 400097, kCoveringTag = 400093;
  static constexpr uint8_t kMoreInARun = 3;  // banners after the first

  static CPanelEventBanner* create(CSceneBase* scene, const _sEventBannerNode& banner, bool popup);
  bool initWithSceneBase(CSceneBase* scene, const _sEventBannerNode& banner, bool popup);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void RefreshBanner();
  void OnDetail(engine::Ref* sender);
  void OnClose(engine::Ref*) { keyBackClicked(); }
  void OnBattle(engine::Ref*) { OpenInstead(kEventBattleTag); }
  void OnShop(engine::Ref*) { OpenInstead(kEventShopTag); }
  void keyBackClicked() override;
  void CallbackMethod(unsigned long, void*) override {}

  const _sEventBannerNode& Banner() const { return banner_; }
  uint8_t ShownCount() const { return shown_; }
  // Only web addresses are opened.
  static bool IsOpenableLink(const std::string& link);

 private:
  void EndPopupRun();
  void OpenInstead(int tag);

  _sEventBannerNode banner_;  // a copy: the banner list may be read anew
  bool popup_ = false;
  uint8_t shown_ = 0;
};
