#pragma once
// Inside the store only: how a connection to a data file waits for another program that holds it.

#include <QString>

namespace vorp::store::detail {

// SQLite's busy handler: `path` is the data file's path (a QString that outlives the connection's
// handler). Waits while the holder shows signs of work, reports the wait, and gives up when the
// holder looks stuck or the wait is cancelled.
int sqliteBusyHandler(void *path, int count);

// How the last wait on this thread ended, for the words of the failure that followed it; an empty
// holder when there was no wait just now (SQLite refuses some locks at once, without waiting).
struct BusyOutcome {
  QString holder; // who held the file, as well as it is known
  qint64 waitedMs = 0;
  bool cancelled = false;
  bool stuck = false;
  qint64 endedAtMs = 0; // the wall clock when it ended
};
BusyOutcome lastBusyOutcome();

} // namespace vorp::store::detail
