/*
 * Bundles the transitions around one shared context, so that a caller can ask whether any is
 * running or cancel them together. The transitions keep a reference to that context, and a trace
 * assigned to it later reaches them all. Both member lists, in CancelAll and in All, must name
 * every transition; one left out would be missed by that query or by the cancel.
 */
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
  // A copy's transitions would still refer to the context of the original.
  CTransitions(const CTransitions&) = delete;
  CTransitions& operator=(const CTransitions&) = delete;

  // True while any of them runs.
  bool AnyRunning() const {
    for (const CUpdateTransition* t : All())
      if (t->running()) return true;
    return false;
  }
  // Idle transitions are skipped, since Cancel would also drop a callback set for a run not yet
  // started.
  void CancelAll() {
    for (CUpdateTransition* t :
         {static_cast<CUpdateTransition*>(&cross), static_cast<CUpdateTransition*>(&maskCross),
          static_cast<CUpdateTransition*>(&circle), static_cast<CUpdateTransition*>(&blind),
          static_cast<CUpdateTransition*>(&noise), static_cast<CUpdateTransition*>(&imageCross),
          static_cast<CUpdateTransition*>(&imageCrossDirection), static_cast<CUpdateTransition*>(&imageBlind),
          static_cast<CUpdateTransition*>(&pattern), static_cast<CUpdateTransition*>(&water)})
      if (t->running()) t->Cancel();
  }
  std::array<const CUpdateTransition*, 10> All() const {
    return {&cross,      &maskCross,           &circle,     &blind,   &noise,
            &imageCross, &imageCrossDirection, &imageBlind, &pattern, &water};
  }

  // Must stay the first member: members are built in declaration order, and the transitions below
  // bind to it.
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
