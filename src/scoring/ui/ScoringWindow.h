#pragma once
// The scoring window: pick a subject by code, say which items are unanswered, compute and store the
// scores, show them, and open the two profiles for that subject. Modeless; it stands in for the
// main window, which it hides while open and shows again when it closes.

#include "base/ui/AppContext.h"
#include "scoring/ScoringRun.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorp::ui {
class Host;
}

namespace vorp::scoring::ui {

class ScoringWindow : public QWidget {
  Q_OBJECT
public:
  // `returnTo` is shown again when this window closes (the main window); may be null.
  explicit ScoringWindow(vorp::ui::AppContext ctx, QWidget *returnTo = nullptr);
  ~ScoringWindow() override;

  // The subject on show; empty before the first successful selection and after a failed one.
  const std::optional<ScoringResult> &result() const { return m_result; }

  // The select-subject command: prompt, read, check, compute, store, show.
  void selectSubject();

  // Opens a profile for a subject. The profile windows sit above this layer, so the program hands
  // their openers in once at start as this window's hooks (base/Hooks.h); an empty one does
  // nothing. Tests may replace them per window.
  using ChartOpener = std::function<QWidget *(const vorp::ui::AppContext &, const ScoringResult &, QWidget *)>;
  struct Hooks {
    ChartOpener openSyndrome, openDsm;
  };
  void setChartOpeners(ChartOpener syndrome, ChartOpener dsm);

protected:
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

private:
  void buildUi();
  void display(const ScoringRun &run);
  // Drops the subject on show: panels hidden, boxes emptied, chart commands off.
  void clearSubject();
  void openChart(const ChartOpener &open);

  vorp::ui::AppContext m_ctx;
  QPointer<QWidget> m_returnTo;
  std::optional<ScoringResult> m_result;
  ChartOpener m_openSyndrome, m_openDsm;

  QFrame *m_header = nullptr;
  QFrame *m_scores = nullptr;
  QLineEdit *m_code = nullptr, *m_firstName = nullptr, *m_lastName = nullptr, *m_sex = nullptr, *m_age = nullptr;
  QHash<QString, QLineEdit *> m_scoreBoxes; // by scale code
  QLabel *m_tooManyUnanswered = nullptr;    // the subject's profile is unreliable
  QLabel *m_invalidItems = nullptr;         // the answers that are not 0, 1 or 2
  QPushButton *m_select = nullptr, *m_chart1 = nullptr, *m_chart2 = nullptr, *m_exit = nullptr;
};

// Opens the scoring window over the main window and hides the main window (the menu's command).
ScoringWindow *openScoringWindow(vorp::ui::Host &main);

} // namespace vorp::scoring::ui
