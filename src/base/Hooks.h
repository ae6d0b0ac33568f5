#pragma once
// Calls that run up the layers. A lower layer sometimes needs what only a higher one can give: a
// window of a layer above to open, a question to put to the user, the wait for the register shown
// on screen. It declares what it needs as a small set of hooks of its own (a struct of
// std::function members, each saying what an empty one does) and calls them through hooks<Set>().
// The program fills every set once at start, in one place (shell/ui/Features.cpp:
// installAllFeatures), before any work begins; a test sets the members it needs and puts the set
// back afterwards. Nothing else reaches up.

namespace vorp {

template <class Set> Set &hooks() {
  static Set set;
  return set;
}

} // namespace vorp
