#pragma once

#include <functional>
#include <memory>
#include <string>

#include "state/Subscription.h"
#include "state/TooltipView.h"

// The calls that the client state makes outward, to the shell above it. The client's wiring
// installs them at start-up (through the platform hooks); tests install recording ones. Every
// hook left unset does nothing (a query answers false, a factory makes nothing); the point
// changes go to whoever subscribed.
struct StateHooks {
  enum class ePoint { Tactic, Command };

  // A point changed: the top menu, while it is on screen, reschedules its recovery timer of
  // that kind through its subscription.
  Subscribers<ePoint> restartPointTimer;
  // Background music: on starts track 1, off stops it.
  std::function<void(bool on)> setMusic;
  std::function<void()> stopAllEffectSounds;
  // Local notifications through the app: after a delay, or daily at a second of the local day.
  std::function<void(int kind, int delaySeconds, const std::string& text)> registerAlram;
  std::function<void(int kind, int secondOfDay, const std::string& text)> registerFixedAlram;
  // Removes the scheduled notifications.
  std::function<void()> clearAlram;
  // The local time of day (hour 0 to 23, minute, second) that the new-player reminder counts
  // from; unset, the device's local time.
  std::function<void(int& hour, int& minute, int& second)> localTimeOfDay;
  // The tooltip view for a scene, reporting to the handler; null when it cannot be made.
  std::function<std::unique_ptr<ITooltipView>(CSceneBase* scene, ICallBackHandler* handler)>
      makeTooltipView;
};

// The process-wide hooks; main thread only.
StateHooks& stateHooks();
