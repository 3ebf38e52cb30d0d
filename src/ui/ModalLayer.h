#pragma once

#include <cstdint>

#include "data/CallBackHandler.h"
#include "engine/LayerColor.h"

// How an opened modal layer reports.
enum eModalLayer_Open_Mode {
  // Taps are reported with the callback id; so is closing. Opacity as given.
  eModalLayer_Open_ReportTaps = 0,
  // Opacity 100; closing reports CB_UPDATE_COMPLETE whatever the id.
  eModalLayer_Open_UpdateComplete = 1,
  // Opacity 100; closing reports the callback id. Other values: opacity as given, likewise.
  eModalLayer_Open_Dimmed = 2
};

// A black layer over the whole window that, while visible, swallows every touch wherever it
// lands (also outside its parent's area), optionally playing a UI sound each time it enters the
// tree and reporting taps and its closing to a handler (not owned), with itself as data.
//
// Opened with `OnOpen` it is a child of the running scene, held by the scene like any child:
// open and close trade no references, so a layer whose creator kept no reference lives while
// open and goes after `OnClose`. Main thread only.
class CModalLayer : public engine::LayerColor {
 public:
  static CModalLayer* create();
  // Visible, black, the window's size, z-order 1000, touch enabled.
  bool init() override;
  using engine::LayerColor::initWithColor;

  // Negative: no sound.
  void setSoundID(int id) { soundId_ = id; }
  int getSoundID() const { return soundId_; }

  // Adds the layer to the running scene and shows it; nothing while it has a parent.
  void OnOpen(int mode, ICallBackHandler* handler, unsigned long callbackId, uint8_t opacity);
  // Takes the layer out of its parent, hides it and reports; nothing without a parent. May
  // destroy the layer: touch nothing of it afterwards.
  void OnClose();
  void updateFrame(float elapsed);

  void onEnter() override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void registerWithTouchDispatcher() override;

 private:
  ICallBackHandler* handler_ = nullptr;
  unsigned long callbackId_ = 0;
  int mode_ = eModalLayer_Open_ReportTaps;
  int soundId_ = -1;
};
