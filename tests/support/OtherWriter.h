#pragma once
// Another program writing a data file, as a test needs it: a thread with its own SQLite connection
// takes the write lock, adds a subject "other" and keeps the lock for a while before committing.

#include <QString>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <thread>

namespace vorp::test {

class OtherWriter {
public:
  OtherWriter(const QString &path, int holdMs) {
    std::promise<void> locked;
    std::future<void> isLocked = locked.get_future();
    m_thread = std::thread([this, path, holdMs, locked = std::move(locked)]() mutable {
      sqlite3 *db = nullptr;
      sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      sqlite3_exec(db, "INSERT INTO \"IDE\" (\"Code\") VALUES ('other')", nullptr, nullptr, nullptr);
      locked.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
      m_committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
      sqlite3_close(db);
    });
    isLocked.wait();
  }
  ~OtherWriter() {
    if (m_thread.joinable())
      m_thread.join();
  }
  OtherWriter(const OtherWriter &) = delete;
  OtherWriter &operator=(const OtherWriter &) = delete;
  // Waits for the other program to finish; whether its change was committed.
  bool committed() {
    if (m_thread.joinable())
      m_thread.join();
    return m_committed;
  }

private:
  std::thread m_thread;
  bool m_committed = false;
};

} // namespace vorp::test
