#pragma once
// A downloaded installer held open from before its signature is checked until it has been started,
// so that nobody can replace it in between: on Windows the handle shares reading only (no writing,
// renaming or deleting while it is held); elsewhere the download's folder is the person's own and
// the handle only keeps the file there.

#include <QString>

namespace vorp::maintenance {

class HeldFile {
public:
  HeldFile() = default;
  HeldFile(const HeldFile &) = delete;
  HeldFile &operator=(const HeldFile &) = delete;
  ~HeldFile() { release(); }

  // Opens and holds `path`; false (and why) when it cannot.
  bool hold(const QString &path, QString *why = nullptr);
  void release();
  bool held() const { return m_handle != nullptr; }

private:
  void *m_handle = nullptr;
};

} // namespace vorp::maintenance
