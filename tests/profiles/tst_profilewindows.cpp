/*
 * Drives the profile windows end to end on a scratch program folder. Most tests add subject 7 with
 * every item answered "1", score it, open a syndrome or DSM window through the ui openers, and
 * then check what the window holds: its profile, its accessible tree, its painted pixels, its
 * buttons and what those buttons store or hand over. Opened ties one fixture, one message recorder
 * and one window together, and installs a preview handler that records print-preview titles so
 * outputs are observed rather than shown. Helpers flatten the interpretation box and the scale
 * figures into string lists that QCOMPARE can match. Most tests run once per profile kind through
 * the kinds() data rows.
 */
#include "profiles/ProfileChart.h"
#include "profiles/SubjectProfiles.h"
#include "profiles/Texts.h"
#include "profiles/ui/ProfileWindow.h"
#include "profiles/ui/ProfileWindows.h"
#include "reports/ui/ReportActions.h"
#include "store/Schema.h"
#include "store/SharedConnections.h"
#include "support/Documents.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace vorp;
using namespace vorp::profiles;
using profiles::ui::ProfileWindow;

namespace {
// Holds what one test needs for a single window. The destructor body runs before the members are
// destroyed, so the window is deleted and the preview handler cleared while the recorder and the
// fixture's folder still exist.
struct Opened {
  test::ProgramDirFixture fx;
  test::MessageRecorder messages;
  // QPointer turns null when the window deletes itself, as it does after the designer print, so
  // the tests can detect that and the destructor does not delete it twice.
  QPointer<ProfileWindow> window;
  QStringList previews; // titles of the print previews the outputs asked for
  Opened() {
    // The handler captures this, so it must be reset in the destructor before the object goes
    // away.
    reports::ui::setPreviewHandler([this](QWidget *, const reports::ui::PagePreview &p) { previews << p.title; });
  }
  // Finds buttons by object name among all descendants. It returns null when the window has no
  // such button, as the DSM window has no data-report print.
  QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(QLatin1String(name)); }
  QPlainTextEdit *box() const { return window->findChild<QPlainTextEdit *>(QStringLiteral("interpretationBox")); }
  ~Opened() {
    // data() is null if the window already closed itself, and deleting null does nothing.
    delete window.data();
    reports::ui::setPreviewHandler({});
  }
};

// The openers take a finished ScoringResult, so the subject is scored from its stored identity row
// and answer row.
scoring::ScoringResult scored(const test::ProgramDirFixture &fx, const QString &code) {
  return scoring::score(fx.ideRow(code), fx.answerRow(code));
}

// A boy of 8 with every answer "1", opened in a profile window of the given kind.
void open(Opened &o, ProfileKind kind) {
  o.fx.addSubject("7");
  o.fx.answerAll("7", "1");
  vorp::ui::AppContext ctx;
  ctx.dir = o.fx.dir();
  // Both openers return a plain QWidget, or null when they refuse the record. qobject_cast then
  // leaves window null, which the callers check with QVERIFY(o.window).
  QWidget *w = kind == ProfileKind::Syndrome ? profiles::ui::openSyndromeProfile(ctx, scored(o.fx, "7"), nullptr)
                                             : profiles::ui::openDsmProfile(ctx, scored(o.fx, "7"), nullptr);
  o.window = qobject_cast<ProfileWindow *>(w);
}

// Drops a single trailing empty entry so that text ending in a newline matches
// interpretationLines. For example "a\n\nb\n" gives {"a", "", "b"}: blank lines inside the text
// stay.
QStringList boxLines(const QPlainTextEdit *box) {
  QStringList l = box->toPlainText().split(QLatin1Char('\n'));
  if (!l.isEmpty() && l.last().isEmpty())
    l.removeLast();
  return l;
}

// What a profile shows, scale by scale, in one comparable list.
QStringList figures(const Profile &p) {
  QStringList l;
  for (const ScaleLine &s : p.scales)
    l << QStringLiteral("%1 %2 %3 %4").arg(s.code).arg(s.raw).arg(s.tText, s.percentileText);
  return l;
}

// Sends WindowActivate straight to the widget, which is the event the window reacts to by
// rereading its data. It does not wait for the platform to actually give the window focus.
void activate(QWidget *w) {
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(w, &activate);
}

// Shared data table with one row per profile kind. Each test receives the kind as an int and casts
// it back with ProfileKind(kind).
void kinds() {
  QTest::addColumn<int>("kind");
  QTest::newRow("syndrome") << int(ProfileKind::Syndrome);
  QTest::newRow("dsm") << int(ProfileKind::Dsm);
}
} // namespace

// Each slot builds its own Opened or fixture, so no window or folder carries over from one test to
// the next.
class TestProfileWindows : public QObject {
  Q_OBJECT
private slots:
  void opensWithTheSubjectsProfile_data() { kinds(); }
  void opensWithTheSubjectsProfile() {
    QFETCH(int, kind);
    Opened o;
    open(o, ProfileKind(kind));
    QVERIFY(o.window);
    QVERIFY(o.messages.messages.isEmpty());
    // This subject's profile has 10 scales on the syndrome window and 6 on the DSM window.
    QCOMPARE(o.window->profile().scales.size(), kind == int(ProfileKind::Syndrome) ? 10 : 6);
    QCOMPARE(o.window->windowTitle(), profileTitle(ProfileKind(kind)));
    // Fresh data files hold the demonstration norms, and the window says so.
    QVERIFY(o.window->profile().demonstrationNorms);
    // Only the syndrome window has the data-report print; on the DSM window findChild returns
    // null.
    QCOMPARE(o.button("dataReportPrintButton") != nullptr, kind == int(ProfileKind::Syndrome));
    // Visibility is checked too, so a button that exists but is hidden in the layout fails the
    // test.
    for (const char *name : {"exitButton", "designerPrintButton", "viewInterpretationButton", "wordExportButton"})
      QVERIFY2(o.button(name) && o.button(name)->isVisible(), name);
    // The subject line must begin with the code label immediately followed by the subject code
    // "7".
    QVERIFY(o.window->subjectLine().startsWith(QString::fromUtf8(profiles::texts::LineCode) + "7"));
  }

  // The table, the warning and the two "پرینت" commands are painted or alike on screen; a screen
  // reader is given the painted texts and what each command prints.
  void screenReaderReadsWhatIsPainted_data() { kinds(); }
  void screenReaderReadsWhatIsPainted() {
    QFETCH(int, kind);
    Opened o;
    open(o, ProfileKind(kind));
    const Profile &p = o.window->profile();
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(o.window.data());
    QAccessibleInterface *table = nullptr;
    QAccessibleInterface *notice = nullptr;
    // Only the window's direct accessible children are scanned. If several match, the last Table
    // and the last StaticText whose name equals the banner are the ones kept.
    for (int i = 0; i < window->childCount(); ++i) {
      QAccessibleInterface *c = window->child(i);
      if (c->role() == QAccessible::Table)
        table = c;
      if (c->role() == QAccessible::StaticText &&
          c->text(QAccessible::Name) == QString::fromUtf8(profiles::texts::DemoNormsBanner))
        notice = c;
    }
    QVERIFY(table && table->tableInterface());
    // The notice must be exposed and not flagged invisible; otherwise a screen reader passes over
    // it.
    QVERIFY2(notice && !notice->state().invisible, "the demonstration warning is not read");
    QAccessibleTableInterface *cells = table->tableInterface();
    // The table has three rows, in the same order as the painted array below: raw score, T text
    // and percentile text. It has one column per scale.
    QCOMPARE(cells->rowCount(), 3);
    QCOMPARE(cells->columnCount(), int(p.scales.size()));
    const QStringList rows{QStringLiteral("نمره خام"), QStringLiteral("نمره T"), QStringLiteral("رتبه درصدی")};
    for (int r = 0; r < 3; ++r)
      QCOMPARE(cells->rowDescription(r), rows[r]);
    for (int c = 0; c < p.scales.size(); ++c) {
      const ScaleLine &s = p.scales[c];
      const char *caption = scoring::findScale(s.code)->texts.chartCaption;
      // A column is headed by the scale's chart caption when it has one, and by its code
      // otherwise. The next check requires captions on exactly the DSM columns.
      const QString heading = caption ? QString::fromLatin1(caption) : s.code;
      QCOMPARE(heading != s.code, kind == int(ProfileKind::Dsm)); // the DSM columns are named in full
      QCOMPARE(cells->columnDescription(c), heading);
      const QString painted[] = {QString::number(s.raw), s.tText, s.percentileText};
      for (int r = 0; r < 3; ++r) {
        QAccessibleInterface *cell = cells->cellAt(r, c);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), painted[r]);
        // A reader moving through the cells hears the scale and the row they belong to.
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name), heading);
        QCOMPARE(cell->tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name), rows[r]);
        // Parent and index must round-trip, so a reader walking the tree reaches the same cell
        // object again.
        QCOMPARE(cell->parent(), table);
        QCOMPARE(table->child(table->indexOfChild(cell)), cell);
      }
    }
    // Each of the four rows (one header row plus three data rows) has a leading header cell and
    // one cell per scale. The empty top-left corner is not counted. With 10 syndrome scales that
    // is 4*11-1 = 43 children; with 6 DSM scales it is 4*7-1 = 27.
    QCOMPARE(table->childCount(), 4 * (int(p.scales.size()) + 1) - 1);
    // Keeps the loops above from passing trivially over an empty profile or blank T texts.
    QVERIFY(!p.scales.isEmpty() && !p.scales[0].tText.isEmpty());

    if (kind == int(ProfileKind::Syndrome)) {
      QPushButton *data = o.button("dataReportPrintButton");
      // Both print buttons show the same short label, so only the accessible name and the tooltip
      // tell them apart. The final check requires those two names to differ.
      QCOMPARE(data->text(), QStringLiteral("پرینت"));
      QCOMPARE(data->accessibleName(), QString::fromUtf8(profiles::texts::PrintDataReportName));
      QCOMPARE(data->toolTip(), QString::fromUtf8(profiles::texts::PrintDataReportName));
    }
    QPushButton *designer = o.button("designerPrintButton");
    QCOMPARE(designer->text(), QStringLiteral("پرینت"));
    QCOMPARE(designer->accessibleName(), QString::fromUtf8(profiles::texts::PrintTemplateReportName));
    QCOMPARE(designer->toolTip(), QString::fromUtf8(profiles::texts::PrintTemplateReportName));
    QVERIFY(QString::fromUtf8(profiles::texts::PrintTemplateReportName) !=
            QString::fromUtf8(profiles::texts::PrintDataReportName));
  }

  // More than eight items unanswered: a red line under the table says the profile is unreliable.
  void saysWhenTooManyItemsAreMissing_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("unanswered");
    // The rows 8 and 9 sit on either side of the limit: 8 unanswered items bring no warning, 9
    // bring it.
    for (auto [name, kind] : {std::pair{"syndrome", ProfileKind::Syndrome}, {"dsm", ProfileKind::Dsm}})
      for (int n : {8, 9})
        QTest::addRow("%s, %d unanswered", name, n) << int(kind) << n;
  }
  void saysWhenTooManyItemsAreMissing() {
    QFETCH(int, kind);
    QFETCH(int, unanswered);
    Opened o;
    o.fx.addSubject("7");
    o.fx.answerAll("7", "1");
    // Every item is answered first and then the given number of items is emptied, so the
    // unanswered count is exactly the row's value.
    o.fx.setAnswers("7", test::emptyItems(1, unanswered));
    vorp::ui::AppContext ctx;
    ctx.dir = o.fx.dir();
    // openProfile returns a ProfileWindow directly, so no cast is needed here.
    o.window = profiles::ui::openProfile(ProfileKind(kind), ctx, scored(o.fx, "7"), nullptr);
    QVERIFY(o.window);
    const bool tooMany = unanswered > 8;
    QCOMPARE(o.window->profile().answerNotices,
             tooMany ? QStringList{QString::fromUtf8(scoring::texts::TooManyUnanswered)} : QStringList());
    // On the window: red writing in the line under the table only when the warning applies.
    QImage shown(o.window->size(), QImage::Format_RGB32);
    // Paints the window into an offscreen image, so no shown window or screen grab is needed.
    o.window->render(&shown);
    test::keepForLooking(QStringLiteral("profile-notice%1.png"), [&](const QString &path) { shown.save(path); });
    const ChartGeometry &g = chartGeometry(ProfileKind(kind));
    // px converts chart-geometry units to image pixels. The scanned band runs from noticeTop to
    // noticeTop + noticeHeight in those units, across the full image width.
    const double px = double(shown.width()) / g.window.width();
    int red = 0;
    for (int y = int(g.noticeTop * px); y < int((g.noticeTop + g.noticeHeight) * px); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QColor c = shown.pixelColor(x, y);
        // A pixel counts as red when its red channel is above 150 and both green and blue are
        // below 90; the bool adds as 0 or 1.
        red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
      }
    // It takes more than 20 such pixels to count as red writing, so a few stray reddish pixels are
    // not mistaken for the warning.
    QCOMPARE(red > 20, tooMany);
  }

  // Instead of an empty profile, the user hears what is wrong with the subject's record.
  void badSexOrAgeIsSaid_data() {
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("named");
    // The "sex" row pairs an unrecognised sex value with the valid age "8". The "age" row pairs a
    // valid girl with an age that is not written in digits. named is the value the error text must
    // quote back.
    QTest::newRow("sex") << "نامعلوم"
                         << "8"
                         << "نامعلوم";
    QTest::newRow("age") << QString::fromUtf8(profiles::texts::SexGirl) << "ده"
                         << "ده";
  }
  void badSexOrAgeIsSaid() {
    QFETCH(QString, sex);
    QFETCH(QString, age);
    QFETCH(QString, named);
    test::ProgramDirFixture fx;
    test::MessageRecorder messages;
    fx.addSubject("3", QStringLiteral("علي"), QStringLiteral("احمدي"), sex, age);
    vorp::ui::AppContext ctx;
    ctx.dir = fx.dir();
    // Both openers are tried on the same record. Each must refuse with a null result and exactly
    // one error message, and the recorder is cleared between the two.
    for (auto openOne : {profiles::ui::openSyndromeProfile, profiles::ui::openDsmProfile}) {
      messages.clear();
      QVERIFY(!openOne(ctx, scored(fx, "3"), nullptr));
      QCOMPARE(messages.messages.size(), 1);
      QCOMPARE(messages.last().title, QString::fromUtf8(profiles::texts::ErrorTitle));
      QVERIFY(messages.last().text.contains(named));
    }
  }

  void newInterpretationTwiceGivesTheSameLines_data() { kinds(); }
  void newInterpretationTwiceGivesTheSameLines() {
    QFETCH(int, kind);
    Opened o;
    open(o, ProfileKind(kind));
    QTest::mouseClick(o.button("viewInterpretationButton"), Qt::LeftButton);
    QVERIFY(o.window->findChild<QWidget *>(QStringLiteral("interpretationPanel"))->isVisible());
    // Clicking a second time must replace the box text rather than append to it, so both clicks
    // leave the same lines.
    QTest::mouseClick(o.button("newInterpretationButton"), Qt::LeftButton);
    const QStringList first = boxLines(o.box());
    QTest::mouseClick(o.button("newInterpretationButton"), Qt::LeftButton);
    QCOMPARE(boxLines(o.box()), first);
    // The syndrome text has 21 lines and the DSM text 13, and both match the list
    // interpretationLines builds from the window's own profile.
    QCOMPARE(first.size(), kind == int(ProfileKind::Syndrome) ? 21 : 13);
    QCOMPARE(first, interpretationLines(o.window->profile()));
  }

  // "ذخیره تفسیر" writes the box's text to Taf (syndrome) or Taf2 (DSM); "تفسیر ذخیره شده" brings it back.
  void saveWritesItsOwnField_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("other");
    QTest::newRow("syndrome") << int(ProfileKind::Syndrome) << QString(store::schema::field::SyndromeInterpretation)
                              << QString(store::schema::field::DsmInterpretation);
    QTest::newRow("dsm") << int(ProfileKind::Dsm) << QString(store::schema::field::DsmInterpretation)
                         << QString(store::schema::field::SyndromeInterpretation);
  }
  void saveWritesItsOwnField() {
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, other);
    Opened o;
    open(o, ProfileKind(kind));
    QTest::mouseClick(o.button("viewInterpretationButton"), Qt::LeftButton);
    QTest::mouseClick(o.button("newInterpretationButton"), Qt::LeftButton);
    // The cursor moves to the end first so the typed words follow the generated text instead of
    // replacing or splitting it.
    o.box()->moveCursor(QTextCursor::End);
    QTest::keyClicks(o.box(), QStringLiteral("checked by A.R."));
    const QString shown = o.box()->toPlainText();
    QTest::mouseClick(o.button("saveInterpretationButton"), Qt::LeftButton);
    QVERIFY(o.messages.messages.isEmpty());
    const QString stored = o.fx.ideRow("7").value(field);
    // The store keeps CRLF line ends: the box text "a\nb" is stored as "a\r\nb".
    QCOMPARE(stored, QString(shown).replace("\n", "\r\n"));
    // interpretationText gives the generated text in its stored, CRLF form, and the typed words
    // follow it directly.
    QCOMPARE(stored, interpretationText(o.window->profile()) + "checked by A.R.");
    // Saving one kind must leave the other kind's interpretation field empty.
    QVERIFY(o.fx.ideRow("7").value(other).isEmpty());
    QCOMPARE(o.window->storedInterpretation(), stored);

    // The box is emptied first so the reload has to bring back the stored text. The text comes
    // back with LF line ends, equal to what was shown.
    o.box()->clear();
    QTest::mouseClick(o.button("savedInterpretationButton"), Qt::LeftButton);
    QCOMPARE(o.box()->toPlainText(), shown);
  }

  void failedSaveIsSaidAndKeepsTheText() {
    Opened o;
    open(o, ProfileKind::Syndrome);
    {
      auto c = o.fx.subjects();
      // The subject row is deleted after the window opened, so the later save has no row to write
      // into.
      QVERIFY(store::deleteByCode(*c, store::schema::table::Subject, "7").ok());
    }
    QTest::mouseClick(o.button("viewInterpretationButton"), Qt::LeftButton);
    QTest::keyClicks(o.box(), QStringLiteral("note"));
    QTest::mouseClick(o.button("saveInterpretationButton"), Qt::LeftButton);
    QCOMPARE(o.messages.messages.size(), 1);
    QCOMPARE(o.messages.last().icon, vorp::ui::Icon::Error);
    // Only the first 10 characters of the error text are compared, so whatever follows them may
    // vary.
    QVERIFY(o.messages.last().text.startsWith(QString::fromUtf8(profiles::texts::ErrSaveInterpretation).left(10)));
    // After the failed save the box still holds the typed text.
    QCOMPARE(o.box()->toPlainText(), QStringLiteral("note"));
  }

  // Activation reads the stored interpretation again: another window may have saved one.
  void activationRereadsTheStoredInterpretation() {
    Opened o;
    open(o, ProfileKind::Dsm);
    {
      auto c = o.fx.subjects();
      // Writes the DSM interpretation through a separate connection, as another window would.
      QVERIFY(store::updateByCode(*c, store::schema::table::Subject, "7",
                                  {{store::schema::field::DsmInterpretation, "از جاي ديگر"}})
                  .ok());
    }
    activate(o.window);
    QCOMPARE(o.window->storedInterpretation(), QStringLiteral("از جاي ديگر"));
  }

  // On a server the windows read through the connection the program keeps open: coming back to a
  // profile window, or opening the other one, is no new login, and the figures stay what they were.
  // A connection the server ended meanwhile (an idle one dropped overnight) is made again.
  void activationLogsInNoMore() {
    // Runs only when a database server is available for tests.
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture fx(true, test::Engine::Server);
    test::MessageRecorder messages;
    fx.addSubject("7");
    fx.answerAll("7", "1");
    const scoring::ScoringResult subject = scored(fx, "7");
    vorp::ui::AppContext ctx;
    ctx.dir = fx.dir();
    // The shared connections object goes into the context, so every window opened with ctx reads
    // through it.
    ctx.connections = std::make_shared<store::SharedConnections>(fx.dir());
    // Logins to the database so far; each reading is one of its own, so readings are compared with
    // what two readings in a row give.
    auto logins = [&] {
      const auto rows = fx.server()->query(
          QStringLiteral("SELECT sessions FROM pg_stat_database WHERE datname = current_database()"));
      return rows.value(0).value(0).toLongLong();
    };
    const qint64 first = logins();
    // perReading is the number of sessions one logins() call adds by itself. For example, readings
    // of 100 and then 101 give 1. A later difference equal to it therefore means the windows
    // opened no session of their own.
    const qint64 perReading = logins() - first;

    QPointer<ProfileWindow> syndrome = profiles::ui::openProfile(ProfileKind::Syndrome, ctx, subject, nullptr);
    QVERIFY(syndrome);
    const QStringList shown = figures(syndrome->profile());
    const auto expected = profileSubject(fx.dir(), QStringLiteral("7"));
    QVERIFY2(expected, qPrintable(expected.error()));
    // The window's figures must match those profileSubject computes straight from the folder.
    QCOMPARE(shown, figures(expected->syndrome));

    const qint64 before = logins();
    // Three activations of the syndrome window, then opening and activating the DSM window and the
    // syndrome window again, must all read through the kept connection.
    for (int i = 0; i < 3; ++i)
      activate(syndrome);
    QPointer<ProfileWindow> dsm = profiles::ui::openProfile(ProfileKind::Dsm, ctx, subject, nullptr);
    QVERIFY(dsm);
    activate(dsm);
    activate(syndrome);
    // before was read by a logins() call, so the difference includes the final reading's own
    // session, which is exactly perReading.
    QCOMPARE(logins() - before, perReading);
    QCOMPARE(figures(syndrome->profile()), shown);
    QCOMPARE(figures(dsm->profile()), figures(expected->dsm));

    // Ends every other backend on the test database, waiting up to 5000 ms for each. This excludes
    // this query's own backend, so the connection the windows keep is dropped.
    QVERIFY(fx.server()->sql(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                            "WHERE datname = current_database() AND pid <> pg_backend_pid()")));
    {
      auto c = fx.subjects();
      QVERIFY(store::updateByCode(*c, store::schema::table::Subject, "7",
                                  {{store::schema::field::SyndromeInterpretation, "از جای دیگر"}})
                  .ok());
    }
    // The activation after the drop must reconnect without any message, read the new
    // interpretation and keep the figures unchanged.
    activate(syndrome);
    QCOMPARE(syndrome->storedInterpretation(), QStringLiteral("از جای دیگر"));
    QCOMPARE(figures(syndrome->profile()), shown);
    QVERIFY(messages.messages.isEmpty());
    test::keepForLooking(QStringLiteral("profile-server%1.png"),
                         [&](const QString &path) { syndrome->grab().save(path); });
    // These windows were opened without a parent or an Opened holder, so the test deletes them
    // itself.
    delete syndrome.data();
    delete dsm.data();
  }

  // The picture is the chart and table on white: no commands, no panel, and the window comes back
  // afterwards without the data-report print.
  void pictureHasNoButtons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("command");
    QTest::newRow("syndrome word") << int(ProfileKind::Syndrome) << "wordExportButton";
    QTest::newRow("syndrome data report") << int(ProfileKind::Syndrome) << "dataReportPrintButton";
    // There is no DSM data-report row because the DSM window has no such button.
    QTest::newRow("dsm word") << int(ProfileKind::Dsm) << "wordExportButton";
  }
  void pictureHasNoButtons() {
    QFETCH(int, kind);
    QFETCH(QString, command);
    Opened o;
    open(o, ProfileKind(kind));
    QTest::mouseClick(o.button("viewInterpretationButton"), Qt::LeftButton);
    QTest::mouseClick(o.button(command.toLatin1().constData()), Qt::LeftButton);
    // Prepared: the commands and the panel are gone while the picture is due.
    QVERIFY(!o.button("exitButton")->isVisible());
    QVERIFY(!o.window->findChild<QWidget *>(QStringLiteral("interpretationPanel"))->isVisible());
    // QTRY polls with event processing for up to 3 seconds, because the picture is made after the
    // click has returned.
    QTRY_VERIFY_WITH_TIMEOUT(!o.window->lastPicture().isNull(), 3000);

    const QImage picture = o.window->lastPicture();
    QCOMPARE(picture.size(), o.window->size());
    QImage expected(picture.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
      QPainter p(&expected);
      // Repainting the profile onto plain white at the picture's size must give identical pixels,
      // so the picture holds nothing but the chart and the table.
      paintProfileInto(p, o.window->profile(), QRectF(expected.rect()), true);
    }
    QVERIFY(picture == expected);
    // Where the commands stand on screen the picture is plain white.
    const QRect commands = o.button("exitButton")->geometry();
    for (int x = commands.left(); x <= commands.right(); x += 5)
      QCOMPARE(picture.pixel(x, commands.center().y()), qRgb(255, 255, 255));

    const profiles::ProfileOutput &out = o.window->lastOutput();
    // The hand-over carries the very same picture plus the window's subject line, title, scales
    // and norms flag.
    QVERIFY(out.picture == picture);
    QCOMPARE(out.subjectLine, o.window->subjectLine());
    QCOMPARE(out.title, profileTitle(ProfileKind(kind)));
    QCOMPARE(out.scales.size(), o.window->profile().scales.size());
    QVERIFY(out.demonstrationNorms);
    QVERIFY(out.paintPicture);

    for (const char *name : {"exitButton", "designerPrintButton", "viewInterpretationButton", "wordExportButton"})
      QVERIFY2(o.button(name)->isVisible(), name);
    // After the output, the data-report print stays hidden on a syndrome window; the DSM window
    // has no such button.
    if (auto *dataReport = o.button("dataReportPrintButton"))
      QVERIFY(!dataReport->isVisible());
    // No override cursor may be left on once the output has finished.
    QVERIFY(!QApplication::overrideCursor());
    // The output itself ran: the data report's preview, or the Word document.
    if (command == QLatin1String("dataReportPrintButton"))
      QCOMPARE(o.previews, QStringList{profileTitle(ProfileKind(kind))});
    else
      QVERIFY(QFile::exists(o.fx.dir().file(kind == int(ProfileKind::Syndrome) ? "VORPIR.docx" : "VORP2IR.docx")));
  }

  // The hand-over paints the same picture at any resolution, for print and PDF.
  void handOverPaintsAtTheTargetResolution() {
    Opened o;
    open(o, ProfileKind::Syndrome);
    QTest::mouseClick(o.button("wordExportButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!o.window->lastPicture().isNull(), 3000);
    const QImage small = o.window->lastPicture();
    QImage big(small.size() * 3, QImage::Format_RGB32);
    // Black is used instead of white, so any area paintPicture leaves unpainted shows up as dark
    // and raises the difference.
    big.fill(Qt::black);
    {
      QPainter p(&big);
      o.window->lastOutput().paintPicture(p, QRectF(big.rect()));
    }
    // Same drawing, three times finer: scaled down it matches the screen picture closely.
    const QImage down = big.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 diff = 0;
    // Every third pixel in both directions is compared by grey level, and the mean gap must stay
    // below 12 on the 0 to 255 scale.
    for (int y = 0; y < small.height(); y += 3)
      for (int x = 0; x < small.width(); x += 3)
        diff += qAbs(qGray(small.pixel(x, y)) - qGray(down.pixel(x, y)));
    const double mean = double(diff) / ((small.width() / 3) * (small.height() / 3));
    QVERIFY2(mean < 12, qPrintable(QString::number(mean)));
  }

  void designerPrintClosesTheWindow() {
    Opened o;
    open(o, ProfileKind::Dsm);
    QTest::mouseClick(o.button("designerPrintButton"), Qt::LeftButton);
    // After the designer print the window deletes itself, which turns the QPointer null. Exactly
    // one preview must have been requested.
    QTRY_VERIFY_WITH_TIMEOUT(o.window.isNull(), 3000);
    QCOMPARE(o.previews.size(), 1);
  }
};

VORP_TEST_CLASS(TestProfileWindows)
#include "tst_profilewindows.moc"
