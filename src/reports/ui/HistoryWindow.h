#pragma once
// A child's history: every administration of the checklist in date order with its informant, how
// its answers came in and its sixteen T-scores. From it the clinician opens one administration's
// profiles (and through them its reports) and answers, deletes one (asked first, and kept in a
// safety copy of the register as a restore keeps one), and compares several: the progress profile,
// the change table and the two informants.

#include "base/ui/AppContext.h"
#include "profiles/Change.h"
#include "profiles/History.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vorp::reports::ui {

class HistoryWindow : public QWidget {
  Q_OBJECT
public:
  HistoryWindow(const vorp::ui::AppContext &ctx, const QString &code, QWidget *parent = nullptr);

  // Reads the child's administrations again; false, having said why, when they cannot be read.
  bool reload();
  const QList<profiles::HistoryEntry> &entries() const { return m_entries; }
  QTableWidget *table() const { return m_table; }

  // The commands, as the buttons run them, on the current row (the selected rows for the ones that
  // compare).
  void openProfiles();
  void showAnswers();
  void deleteCurrent();
  void openProgress();
  void openChange();
  void openInformants();
  void openProgressReport();

private:
  std::optional<std::pair<const profiles::HistoryEntry *, const profiles::HistoryEntry *>>
  chosenPair(const std::function<std::optional<std::pair<int, int>>()> &fallback);
  bool bothProfiled(const profiles::HistoryEntry *a, const profiles::HistoryEntry *b);
  const profiles::HistoryEntry *current() const;
  QList<profiles::HistoryEntry> forProgress() const;
  QList<const profiles::HistoryEntry *> selected() const;
  void fill();
  void said(const char *what, const Status &failed);

  vorp::ui::AppContext m_ctx;
  QString m_code;
  bool m_demonstration = true;
  profiles::Reliabilities m_reliabilities;
  QList<profiles::HistoryEntry> m_entries;
  QLabel *m_subject = nullptr;
  QTableWidget *m_table = nullptr;
  QPushButton *m_delete = nullptr;
};

// Opens the history window of a child, or says why not and gives nullptr.
HistoryWindow *openHistory(const vorp::ui::AppContext &ctx, const QString &code, QWidget *parent);

} // namespace vorp::reports::ui
