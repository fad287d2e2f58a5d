#pragma once
/// Paid survey offers. For now only the two entry points the rest of the game calls: the survey
/// buttons' OnSurveyButtonClick (which only logs that surveys are not connected yet) and the
/// completion point SurveyCompleted (50 coins, then the reward routing). The survey service
/// itself arrives later and extends this component.
///
/// One per scene, published in `instance` when created and cleared when destroyed. Main thread
/// only: a completion heard on another thread must be handed to the game loop first.

#include "engine/object.h"

class SurveyManager : public engine::Component {
 public:
  static inline SurveyManager* instance = nullptr;

  ~SurveyManager() override;

  /// A survey button was pressed (after it wrote the reward purpose).
  void OnSurveyButtonClick();
  /// A survey was completed: the wallet gains 50 coins whatever the purpose, then the purpose's
  /// effect is performed (RouteReward).
  void SurveyCompleted();

  /// Survey button presses so far.
  int buttonClicks() const { return buttonClicks_; }

  void OnCreate() override;

 private:
  int buttonClicks_ = 0;
};
