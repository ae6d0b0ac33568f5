/*
 * Defines two read-only comparison windows for one subject: a change table between two
 * administrations and an agreement comparison between two informants. Both windows are built with
 * frame, which sets the object name, delete-on-close, title, subject line, Esc to close and the
 * skin, and both end with addExit. Their grids come from textTable, which fills a non-editable,
 * centred QTableWidget from a list of headings and rows of strings. ChangeWindow shows a
 * ChangeTable computed elsewhere. InformantsWindow computes the comparison itself from the two
 * records' answers and looks up each scale's T text in each administration's profiles through tOf.
 */
#include "profiles/ui/ComparisonWindows.h"
#include "base/Texts.h"
#include "base/Twips.h"
#include "base/ui/Skinning.h"
#include "profiles/Texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vorp::profiles::ui {
namespace {

QLabel *line(QWidget *parent, const QString &text, const char *name) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setWordWrap(true);
  // The label text can be selected by mouse or keyboard so it can be copied, and long lines wrap.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return label;
}

// The window's frame: title, the subject line at the top, Exit and Esc at the bottom.
QVBoxLayout *frame(QWidget *w, const vorp::ui::AppContext &ctx, const char *name, const char *title,
                   const QString &subjectLine) {
  w->setObjectName(QLatin1String(name));
  // Each window frees itself when Exit or Esc closes it.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setWindowTitle(t(title));
  auto *layout = new QVBoxLayout(w);
  layout->addWidget(line(w, subjectLine, "subjectLine"));
  auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), w);
  QObject::connect(esc, &QShortcut::activated, w, &QWidget::close);
  vorp::ui::applyCurrentSkin(w, ctx.dir);
  return layout;
}

void addExit(QWidget *w, QVBoxLayout *layout) {
  QPushButton *exit = commandButton(w, t(texts::BtnExit), "exitButton");
  QObject::connect(exit, &QPushButton::clicked, w, &QWidget::close);
  auto *row = new QHBoxLayout;
  row->addWidget(exit);
  // The stretch keeps Exit at its own width at the start of the row.
  row->addStretch(1);
  layout->addLayout(row);
}

// Returns the NoAgreement mark when the administration has no profiles or neither profile has the
// scale. Syndrome is searched before DSM, and the first matching code wins.
QString tOf(const std::optional<SubjectProfiles> &p, const QString &scale) {
  if (!p)
    return t(texts::informants::NoAgreement);
  for (const Profile *profile : {&p->syndrome, &p->dsm})
    for (const ScaleLine &l : profile->scales)
      if (l.code == scale)
        return vorp::texts::ltr(l.tText);
  return t(texts::informants::NoAgreement);
}

} // namespace

QPushButton *commandButton(QWidget *parent, const QString &caption, const char *name) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAccessibleName(caption);
  // The button does not become the window's default button when it takes focus.
  b->setAutoDefault(false);
  return b;
}

QTableWidget *textTable(QWidget *parent, const QString &name, const QString &accessibleName,
                        const QStringList &headings, const QList<QStringList> &rows) {
  auto *table = new QTableWidget(int(rows.size()), int(headings.size()), parent);
  table->setObjectName(name);
  table->setAccessibleName(accessibleName);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab moves focus out of the table instead of from cell to cell.
  table->setTabKeyNavigation(false);
  table->verticalHeader()->hide();
  table->setHorizontalHeaderLabels(headings);
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < headings.size(); ++c) {
      // value(c) gives an empty cell where a row is shorter than the headings; extra strings in a
      // longer row are never shown.
      auto *item = new QTableWidgetItem(rows[r].value(c));
      item->setTextAlignment(Qt::AlignCenter);
      table->setItem(r, c, item);
    }
  table->resizeColumnsToContents();
  // An empty table gets no current cell, since cell 0,0 does not exist.
  if (!rows.isEmpty())
    table->setCurrentCell(0, 0);
  return table;
}

ChangeWindow::ChangeWindow(const vorp::ui::AppContext &ctx, const QString &subjectLine, const HistoryEntry &before,
                           const HistoryEntry &after, const ChangeTable &table, QWidget *parent)
    : QWidget(parent, Qt::Window) {
  namespace c = texts::change;
  QVBoxLayout *layout = frame(this, ctx, "changeWindow", c::Title, subjectLine);
  layout->addWidget(
      line(this, t(c::Between).arg(administrationLabel(before.record), administrationLabel(after.record)), "between"));
  if (table.demonstrationReliabilities) {
    QLabel *notice = line(this, t(c::DemonstrationNotice), "demonstrationNotice");
    notice->setStyleSheet(QStringLiteral("color: #be0000; font-weight: bold;"));
    layout->addWidget(notice);
  }
  m_table = textTable(this, QStringLiteral("changeTable"), t(c::TableName), table.headings, table.rows);
  // The last column takes the remaining width.
  m_table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(m_table, 1);
  layout->addWidget(line(this, t(c::Explanation), "explanation"));
  addExit(this, layout);
  resize(twips::size(13500, 8400));
  m_table->setFocus();
}

InformantsWindow::InformantsWindow(const vorp::ui::AppContext &ctx, const QString &subjectLine,
                                   const HistoryEntry &first, const HistoryEntry &second, QWidget *parent)
    : QWidget(parent, Qt::Window) {
  namespace i = texts::informants;
  QVBoxLayout *layout = frame(this, ctx, "informantsWindow", i::Title, subjectLine);
  layout->addWidget(
      line(this, t(texts::change::Between).arg(administrationLabel(first.record), administrationLabel(second.record)),
           "between"));
  // Agreement comes from the answers alone. The T columns come from the profiles, which may be
  // absent, and then show "-".
  const InformantComparison compared = compareInformants(first.record.answers, second.record.answers);
  QList<QStringList> scaleRows;
  for (const ScaleAgreement &s : compared.scales) {
    // The percent is optional: a scale with no value shows the NoAgreement mark, and 83.3 is shown
    // rounded to no decimals as "83%".
    const auto percent = s.percent();
    scaleRows << QStringList{s.scale, tOf(first.profiles, s.scale), tOf(second.profiles, s.scale),
                             percent ? vorp::texts::ltr(QString::number(*percent, 'f', 0) + QStringLiteral("%"))
                                     : t(i::NoAgreement),
                             QString::number(s.compared)};
  }
  m_scales = textTable(
      this, QStringLiteral("agreementTable"), t(i::ScalesName),
      {t(i::ColumnScale), t(i::ColumnFirstT), t(i::ColumnSecondT), t(i::ColumnAgreement), t(i::ColumnCompared)},
      scaleRows);
  layout->addWidget(line(this, t(i::ScalesName), "scalesHeading"));
  layout->addWidget(m_scales, 2);
  QList<QStringList> itemRows;
  for (const ItemDisagreement &d : compared.twoPointsApart)
    itemRows << QStringList{d.item, QString::number(d.first), QString::number(d.second)};
  // When no item is two points apart, the heading says so, and the still-built items table is
  // hidden below.
  layout->addWidget(line(this, itemRows.isEmpty() ? t(i::NoDifferences) : t(i::ItemsName), "itemsHeading"));
  m_items = textTable(this, QStringLiteral("itemsApart"), t(i::ItemsName),
                      {t(i::ColumnItem), t(i::ColumnFirstAnswer), t(i::ColumnSecondAnswer)}, itemRows);
  layout->addWidget(m_items, 1);
  m_items->setVisible(!itemRows.isEmpty());
  addExit(this, layout);
  resize(twips::size(10500, 9900));
  // Focus starts on the agreement table, not on the hidden or lower items table.
  m_scales->setFocus();
}

} // namespace vorp::profiles::ui
