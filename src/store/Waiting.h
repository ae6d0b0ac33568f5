#pragma once
// Waiting for another program that holds the register. A writer waits while the holder is alive
// and at work, however long that takes, and gives up only when the holder shows no sign of work
// for StuckAfterMs (a frozen process, a computer gone from the network) or when the person
// waiting cancels. Windows show the wait; the command line simply waits.

#include "base/Hooks.h"

#include <QString>
#include <functional>

namespace vorp::store {

// How long a holder may show no sign of work before it is taken as stuck.
inline constexpr int StuckAfterMs = 15000;

struct WaitState {
  QString holder;       // who holds the register, as well as it is known (empty when not at all)
  qint64 elapsedMs = 0; // since this wait began
};

// Called from the waiting thread every tenth of a second or so while a wait lasts; returns false
// to give up (the person waiting cancelled).
using WaitObserver = std::function<bool(const WaitState &)>;
// Showing a wait is the windows' business, above this layer: the program hands its observer in once
// at start (base/Hooks.h), before any wait can begin. Without one, every wait goes on.
struct WaitHooks {
  WaitObserver observeWait;
};
// What a wait calls on each round: true to go on waiting.
bool reportWait(const WaitState &state);

} // namespace vorp::store
