#pragma once

#include <cstdint>
#include <string>

#include "platform/popups/PopupPanel.h"

// Announces a received or converted resource with a title, an icon and a message (layout
// "ui/xml/panelpopup_rewardresource.xml": node 1000 holding label 1001, sprite 1002, label 1003
// and the decoration 1100 > 1101). OK reports 1, visible or not; Cancel and the back key close
// without a report. The messages are downloaded printf formats (system texts 13100 to 13103)
// and pass through FormatText.
class CPanelPopup_RewardResource : public CPopupPanel {
 public:
  enum eResultType : uint8_t { eReceived = 0, eConverted = 1, ePosted = 2, eAtLimit = 3 };
  enum eTag { eContent = 1000, eTitle = 1001, eIcon = 1002, eMessage = 1003, eDecoration = 1100,
              eDecorationItem = 1101 };
  static constexpr const char* kLayout = "ui/xml/panelpopup_rewardresource.xml";

  static CPanelPopup_RewardResource* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  // Title UI text 12330 + type, the icon frame (kept when no such frame is cached), the
  // message unchanged; the decoration goes for the at-limit type.
  void OpenPopupPanel(uint8_t type, const std::string& iconFrame, const std::string& message,
                      unsigned long callbackId, ICallBackHandler* handler);
  // A unit upgrade resource of a nation.
  void OpenPopupPanel(uint8_t type, uint8_t nation, uint8_t kind, unsigned long callbackId,
                      ICallBackHandler* handler);
  // A building resource: 0 construction material, 1 engineers (other kinds keep the icon).
  void OpenPopupPanel(uint8_t type, uint8_t kind, unsigned long callbackId,
                      ICallBackHandler* handler);
  // 5 credit, 6 unit slots (trainers); other kinds empty texts. The decoration always goes.
  void OpenPopupPanel(uint8_t kind, unsigned long callbackId, ICallBackHandler* handler);

  void onOk(engine::Ref*) { Answer(1, true); }
  void onCancel(engine::Ref*) { Dismiss(); }
  void keyBackClicked() override { Dismiss(); }

 private:
  void Show(const std::string& title, const std::string& iconFrame, const std::string& message,
            bool removeDecoration, unsigned long callbackId, ICallBackHandler* handler);
  // The type's message for the resource name.
  static std::string TypeMessage(uint8_t type, const char* name);
};
