#pragma once
// One instance of every screen transition, made once and started many times (the application
// owns one set; a script run built without it makes its own).
#include "game/effects/update_transitions.h"

struct CTransitions {
  CTransitions(ITaskHost& host, IClock& clock, const CMathTables& tables)
      : context{host, clock},
        cross(context),
        maskCross(context),
        circle(context, tables),
        blind(context),
        noise(context),
        imageCross(context),
        imageCrossDirection(context),
        imageBlind(context),
        pattern(context),
        water(context) {}
  CTransitions(const CTransitions&) = delete;
  CTransitions& operator=(const CTransitions&) = delete;

  // True while any of them runs.
  bool AnyRunning() const {
    for (const CUpdateTransition* t : All())
      if (t->running()) return true;
    return false;
  }
  std::array<const CUpdateTransition*, 10> All() const {
    return {&cross,      &maskCross,           &circle,     &blind,   &noise,
            &imageCross, &imageCrossDirection, &imageBlind, &pattern, &water};
  }

  CTransitionContext context;
  CUpdateCross cross;
  CUpdateMaskCross maskCross;
  CUpdateCircle circle;
  CUpdateBlind blind;
  CUpdateNoise noise;
  CUpdateImageCross imageCross;
  CUpdateImageCross_Direction imageCrossDirection;
  CUpdateImageBlind imageBlind;
  CUpdatePattern pattern;
  CUpdateWater water;
};
