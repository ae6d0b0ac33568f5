#pragma once
// Shared test helpers: a fresh program directory, the message and prompt recorders, a subject
// factory, the program's end observed and a fixed clock.

#include "base/ProgramDir.h"
#include "base/ui/Messages.h"
#include "base/ui/Prompts.h"
#include "store/Database.h"
#include "support/TestServer.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <deque>
#include <memory>
#include <optional>

class QApplication;

namespace vorp::test {

void setupTestApplication(QApplication &app);
// Every hook the program installs at start, except that the store asks no password and shows no
// wait: a question on screen would stop the run. A test that needs them sets them itself.
void installProgramHooks();

// A program directory in a temporary folder with freshly created data files (and skins); on the
// server engine, its register is a fresh database of the test server instead of the files.
class ProgramDirFixture {
public:
  explicit ProgramDirFixture(bool createFiles = true, Engine engine = Engine::Files);
  Engine engine() const { return m_server ? Engine::Server : Engine::Files; }
  // The server's database, on the server engine only.
  const ServerDatabase *server() const { return m_server.get(); }
  const ProgramDir &dir() const { return m_dir; }
  QString path() const { return m_tmp.path(); }
  std::unique_ptr<store::Connection> subjects() const;
  std::unique_ptr<store::Connection> settings() const;
  std::unique_ptr<store::Connection> norms() const;

  // Registers a subject the way the registration panel does (IDE, Answer and Activity rows).
  void addSubject(const QString &code, const QString &first = QStringLiteral("علي"),
                  const QString &last = QStringLiteral("احمدي"), const QString &sex = QStringLiteral("پسر"),
                  const QString &age = QStringLiteral("8")) const;
  // Sets every answer field of items 1..113 and 56b..56g to `value`.
  void answerAll(const QString &code, const QString &value) const;
  void setAnswers(const QString &code, const store::Row &values) const;
  store::Row ideRow(const QString &code) const;
  store::Row answerRow(const QString &code) const;

  // A statement run on one of the data files (a schema::file name) past the program, as another
  // tool would run it: for states the program never writes itself (a trigger that refuses writes,
  // a table emptied behind its back). False, with a warning, when it fails.
  bool sql(const char *file, const QString &statement, const QVariantList &binds = {}) const;
  // The rows a query on a data file gives, each value as text.
  QList<QStringList> query(const char *file, const QString &statement) const;

private:
  QTemporaryDir m_tmp;
  std::unique_ptr<ServerDatabase> m_server;
  ProgramDir m_dir;
};

// Drops a table of the register past the program, on either engine (a register of before a table
// was added); false, with a warning, when that fails.
bool dropTable(const ProgramDirFixture &fx, const char *table);

// Answer fields of items first .. first + count - 1, all empty (for ProgramDirFixture::setAnswers).
inline store::Row emptyItems(int first, int count) {
  store::Row r;
  for (int i = first; i < first + count; ++i)
    r.insert(QString::number(i), QString());
  return r;
}

struct RecordedMessage {
  QString kind; // "timed", "show", "ask"
  QString title;
  QString text;
  ui::Icon icon = ui::Icon::None;
};

// Logs every message instead of showing it; questions are answered from a script (default: yes).
class MessageRecorder : public ui::MessageService {
public:
  MessageRecorder();
  ~MessageRecorder() override;
  void timedNotice(QWidget *owner, const QString &text) override;
  void show(QWidget *owner, const QString &title, const QString &text, ui::Icon icon) override;
  bool ask(QWidget *owner, const QString &title, const QString &text, ui::Icon icon) override;
  // Answered from chooseNext's script; unscripted, the last button (the one that changes nothing).
  int choose(QWidget *owner, const QString &title, const QString &text, const QStringList &buttons,
             ui::Icon icon) override;

  void answerNext(bool yes) { m_answers.push_back(yes); }
  void chooseNext(int button) { m_choices.push_back(button); }
  QList<RecordedMessage> messages;
  QStringList texts() const;
  RecordedMessage last() const { return messages.isEmpty() ? RecordedMessage{} : messages.last(); }
  void clear() { messages.clear(); }

private:
  std::deque<bool> m_answers;
  std::deque<int> m_choices;
};

// Answers prompts from a script; an unscripted prompt fails the test and is cancelled.
class PromptRecorder : public ui::PromptService {
public:
  PromptRecorder();
  ~PromptRecorder() override;
  std::optional<QString> text(QWidget *owner, const QString &title, const QString &label,
                              const QString &initial) override;
  QString openFile(QWidget *owner, const QString &caption, const QString &dir, const QString &filter) override;
  QString saveFile(QWidget *owner, const QString &caption, const QString &path, const QString &filter) override;

  // Next text prompt answer; std::nullopt means cancel.
  void nextText(std::optional<QString> answer) { m_texts.push_back(std::move(answer)); }
  void nextFile(const QString &path) { m_files.push_back(path); }
  struct Asked {
    QString kind, title, label, filter;
  };
  QList<Asked> asked;

private:
  std::deque<std::optional<QString>> m_texts;
  std::deque<QString> m_files;
};

// A norm file (CSV) of the demonstration values, raw scores 0 to 70, so that an import succeeds
// and changes no profile; returns the path.
QString writeDemonstrationNormFile(const QString &path, bool girls);

// Counts endProgram() calls instead of quitting, for the life of the object.
struct ProgramEndRecorder {
  int count = 0;
  ProgramEndRecorder();
  ~ProgramEndRecorder();
  ProgramEndRecorder(const ProgramEndRecorder &) = delete;
  ProgramEndRecorder &operator=(const ProgramEndRecorder &) = delete;
};

// Fixes Clock::now() for the life of the object.
class FixedClock {
public:
  explicit FixedClock(const QDateTime &when);
  ~FixedClock();
};

} // namespace vorp::test
