#pragma once
// The progress profile of a child: up to four administrations on the syndrome chart and on the
// DSM-oriented chart (a page each; Ctrl+Tab changes the page), painted by the profile painter, with
// each chart's table of T-scores given to a screen reader.

#include "base/ui/AppContext.h"
#include "profiles/ProfileChart.h"

#include <QWidget>

class QTabWidget;

namespace vorp::profiles::ui {

class ProfileTable;

// One chart with its lines, painted at the widget's size.
class ProgressChart : public QWidget {
  Q_OBJECT
public:
  ProgressChart(ProfileKind kind, QList<ProgressLine> lines, bool demonstration, QWidget *parent = nullptr);
  ProfileKind kind() const { return m_kind; }
  const QList<ProgressLine> &lines() const { return m_lines; }
  // The drawing on white at the given size in pixels (for a report).
  QImage picture(const QSize &size) const;

protected:
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

private:
  ProfileKind m_kind;
  QList<ProgressLine> m_lines;
  bool m_demonstration;
  ProfileTable *m_table = nullptr;
};

class ProgressWindow : public QWidget {
  Q_OBJECT
public:
  // `syndrome` and `dsm`: the same administrations, oldest first; more than four are cut to the last four.
  ProgressWindow(const vorp::ui::AppContext &ctx, const QString &subjectLine, QList<ProgressLine> syndrome,
                 QList<ProgressLine> dsm, bool demonstration, QWidget *parent = nullptr);
  ProgressChart *chart(ProfileKind kind) const;

private:
  QTabWidget *m_pages = nullptr;
};

} // namespace vorp::profiles::ui
