#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace vorp {

// Refuses a second running copy of the program on the same program directory. The lock lives in
// the system's temporary folder and is released when the holder ends (also after a crash: a lock
// whose process is gone is taken over).
class SingleInstance {
public:
  explicit SingleInstance(const QString &programDir);
  bool acquired() const { return m_acquired; }
  static QString lockPathFor(const QString &programDir);

private:
  std::unique_ptr<QLockFile> m_lock;
  bool m_acquired = false;
};

} // namespace vorp
