#pragma once
#include <QDateTime>
#include <functional>

namespace vorp {

// The clock behind dates, backup names and the registration time. Tests set a fixed time.
class Clock {
public:
  static QDateTime now();
  // Replaces the clock until reset with an empty function.
  static void setSource(std::function<QDateTime()> source);
};

} // namespace vorp
