#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/CallBackHandler.h"
#include "engine/Geometry.h"
#include "engine/RefPtr.h"
#include "state/TutorialHook.h"
#include "tutorial/TutorialScripts.h"

namespace engine {
class MenuItemSprite;
class Node;
class Sprite;
}  // namespace engine
class CControlLayer;
class CPanelTutorialView;
class ISceneHost;
class ISession;

// Runs the tutorial scripts over the live screens (singleton<CTutorialMgr>; main thread only).
// Made, it is the shell's tutorial engine (TutorialHook) until it goes. Panels ask
// GetEnableTutorial, call Start and, once the player did what a step asked, NextStep(1); the
// engine then runs the script's nodes from the next one on, each on a fresh overlay (tag
// 400051) on the running scene's layer, which it reaches through ISceneHost and the panels'
// FindChild. Requests go out as queued sends of the installed session (a request made while
// another is outstanding goes out, once, when that one is answered, so no tutorial step is lost
// to a held lock); their replies come back as
// Finish (RS_TutorialEnd), NextStep (RS_TutorialSetNation) and PopupRewardUnits
// (RS_ChangeTutorialStatus).
class CTutorialMgr : public ITutorialEngine, public ICallBackHandler {
 public:
  static constexpr int kViewTag = 400051;
  static constexpr int kRewardZOrder = 1000;
  static constexpr uint8_t kLastStoredTutorial = 12;  // ids above have no status byte
  static constexpr uint8_t kFinished = 255;
  static constexpr uint8_t kTutorialBattleKind = 5;
  static constexpr const char* kScriptPattern = "tutorial/tutorial_%02d.xml";

  CTutorialMgr();
  ~CTutorialMgr() override;
  CTutorialMgr(const CTutorialMgr&) = delete;
  CTutorialMgr& operator=(const CTutorialMgr&) = delete;

  // Loads the packaged script of the settings' language once and answers that result ever after.
  bool Init();
  // Reads and loads the script file; false when it cannot be read or loaded.
  bool initData();
  // Drops the scripts and clears the running state.
  void UnInit();
  const std::string& GetString(uint16_t id) const { return scripts_.GetString(id); }
  const CTutorialScripts& Scripts() const { return scripts_; }
  // Loads script bytes directly (what initData does with the file's).
  bool LoadScripts(const char* bytes, size_t size, const std::string& path);

  // Not owned; null sends nothing.
  void SetRequests(ISession* requests) { requests_ = requests; }

  // ---- ITutorialEngine
  bool GetEnableTutorial(uint8_t tutorial) override;
  bool IsRunning() const override { return running_; }
  void Start(uint8_t tutorial) override;
  void NextStep(int steps) override;
  void SetStep(uint16_t step) override { step_ = step; }
  void Clear() override;
  void Finish(uint8_t tutorial) override;
  uint8_t CurrentTutorial() const override { return current_; }
  std::optional<uint8_t> PendingFinish() const override {
    return endRequested_ ? std::optional<uint8_t>(current_) : std::nullopt;
  }
  void PopupRewardUnits(const std::vector<unsigned long long>& unitDbIds) override;
  std::optional<TutorialBattle> CurrentBattle() const override { return battle_; }

  // 9922 (the overlay's next) and 2 with result 1 (a popup's OK) advance one step.
  void CallbackMethod(unsigned long id, void* data) override;

  void SaveStatus();
  // The scene actions of process nodes (1 to 7); others do nothing.
  void Process(uint16_t action);
  // The nation choice of a tutorial step confirmed.
  void RequestSetNation(uint16_t nation);

  // The highlight shape of a stencil target, positioned in world space, or null.
  engine::Sprite* FindStencilShape(uint16_t target);
  // A sprite of the item's image (0 normal, 1 disabled, 2 selected) at its world lower-left.
  static engine::Sprite* ExtractSpriteClon(const engine::MenuItemSprite* item, int image);
  void AddIndicator(uint16_t target, float x, float y, float rotationDegrees);
  // The line image stretched from `to` to `from` (world points), or null without the image.
  static engine::Sprite* CreateLineSprite(const engine::Vec2& from, const engine::Vec2& to);
  // Fill a scene's explanation layer with labels and lines to the frame panels' controls.
  void SetBaseCampExplain(engine::Node* layer, engine::Node* panelA, engine::Node* panelB);
  void SetBattleSceneExplain(engine::Node* layer, engine::Node* panelA, engine::Node* panelB,
                             engine::Node* panelC);

  uint16_t GetStep() const { return step_; }
  bool IsEndRequested() const { return endRequested_; }
  CPanelTutorialView* GetView() const { return view_.get(); }

 private:
  struct ExplainLabel;

  bool initView();
  void clearView();
  // The running scene's layer and its scene host, or null.
  static CControlLayer* SceneLayer();
  static ISceneHost* SceneHost();
  engine::Node* FindPanel(int tag) const;
  void RunNode(const sTutorialNode& node);
  void ShowNodeText(const sTutorialNode& node);
  void InitSequence_Basic();
  void InitSequence_IntelligenceAgency();
  void InitSequence_PVP();
  // Opens the headquarters' information panel unless it is open; false when it was.
  bool OpenHeadquartersInfo();
  void FillExplain(engine::Node* layer, const std::vector<engine::Node*>& panels,
                   const ExplainLabel* labels, size_t count);

  CTutorialScripts scripts_;
  ISession* requests_ = nullptr;
  engine::RefPtr<CPanelTutorialView> view_;
  bool running_ = false;
  uint8_t current_ = 0;
  uint16_t step_ = 0;  // the id of the last node run
  bool initialised_ = false;
  bool initTried_ = false;
  bool endRequested_ = false;
  bool nationUnanswered_ = false;  // the nation selection of a step could not open
  std::optional<TutorialBattle> battle_;  // kept by the last battle node of the running tutorial
};
