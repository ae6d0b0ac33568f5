#pragma once
// The profile window of either kind: the chart and table painted by the profile painter, the window
// commands under them and the interpretation panel over the chart. It keeps its own copy of the
// scored subject and looks the norms up again each time it becomes the active window. It reads and
// writes through the register's connection the program's windows share (AppContext::connections).

#include "base/ui/AppContext.h"
#include "profiles/Profile.h"
#include "profiles/ProfileOutput.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace vorp::profiles::ui {

class ProfileWindow : public QWidget {
  Q_OBJECT
public:
  enum class Output { Word, DataReport, TemplateReport };

  // An earlier administration of the child, shown as it stood: its own interpretation, which is
  // neither read from nor written to the child's rows (those hold the latest), and its own
  // competence record in the reports.
  struct Earlier {
    QString label; // the administration, after the window's title
    QString interpretation;
    QList<CompetencePart> competence;
  };

  ProfileWindow(const vorp::ui::AppContext &ctx, ProfileKind kind, const scoring::ScoringResult &subject,
                NormTable norms, bool twelveOrOver, bool demonstrationNorms, QWidget *parent = nullptr,
                std::optional<Earlier> earlier = std::nullopt);
  ~ProfileWindow() override;

  ProfileKind kind() const { return m_profile.kind; }
  const Profile &profile() const { return m_profile; }
  QString subjectLine() const { return m_subjectLine; }
  // The interpretation stored in the subject's row, as last read or saved.
  QString storedInterpretation() const { return m_stored; }
  // The picture taken by the last output (empty before the first).
  QImage lastPicture() const { return m_lastPicture; }
  // What the last output handed to the reports.
  const profiles::ProfileOutput &lastOutput() const { return m_lastOutput; }
  // How long the window shows itself prepared before the picture is taken (ms).
  static constexpr int OutputDelayMs = 500;

  // What the three output commands run with the picture taken. The reports sit above this layer, so
  // the program hands them in once at start as this window's hooks (base/Hooks.h); an empty one
  // does nothing.
  using OutputRunner = std::function<void(QWidget *owner, const vorp::ui::AppContext &, const ProfileOutput &)>;
  struct Hooks {
    OutputRunner word, dataReport, templateReport;
  };

  // Re-reads the subject's row and the norm lookups (what activation does).
  void refresh();
  // Prepares the window, waits, takes the picture and runs the output.
  void startOutput(Output output);

protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

private:
  void buildCommands();
  void buildAccessible();
  void buildPanel();
  void showPanel();
  void newInterpretation();
  void savedInterpretation();
  void saveInterpretation();
  void finishOutput(Output output);
  void prepareForPicture();
  void restoreAfterPicture();
  void endBusy();
  profiles::ProfileOutput makeOutput(const QImage &picture);
  const char *interpretationField() const;

  vorp::ui::AppContext m_ctx;
  scoring::ScoringResult m_subject;
  NormTable m_norms;
  bool m_twelveOrOver = false;
  bool m_demonstration = false;
  std::optional<Earlier> m_earlier;
  Profile m_profile;
  QString m_subjectLine;
  QString m_stored;
  bool m_onWhite = false;
  bool m_outputPending = false;
  bool m_busy = false; // the busy pointer is shown
  bool m_readErrorShown = false;
  QImage m_lastPicture;
  profiles::ProfileOutput m_lastOutput;

  QPushButton *m_dataReportPrint = nullptr; // syndrome profile only
  QPushButton *m_exit = nullptr;
  QPushButton *m_designerPrint = nullptr;
  QPushButton *m_viewInterpretation = nullptr;
  QPushButton *m_wordExport = nullptr;
  QFrame *m_panel = nullptr;
  QPlainTextEdit *m_box = nullptr;
  class ProfileTable *m_table = nullptr;   // the painted table, for screen readers
  class ProfileNotice *m_notice = nullptr; // the painted demonstration-norms warning, likewise
};

// Opens a profile window after checking that the subject's sex and age select norms and that the
// norms can be read; says what is wrong otherwise and returns nullptr.
ProfileWindow *openProfile(ProfileKind kind, const vorp::ui::AppContext &ctx, const scoring::ScoringResult &subject,
                           QWidget *parent, std::optional<ProfileWindow::Earlier> earlier = std::nullopt);

} // namespace vorp::profiles::ui
