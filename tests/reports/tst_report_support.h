#pragma once
// What the report tests share: a profile hand-over with a recognisable picture and a painter that
// records the resolution it was asked to paint at, and pages rendered to images.

#include "profiles/ProfileOutput.h"
#include "reports/Page.h"
#include "support/Documents.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <memory>
#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#endif
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vorp::test {

// Colours a test can look for on a rendered page.
inline const QColor ChartColour(0x20, 0x80, 0x20);
inline const QColor LogoColour(0xff, 0x00, 0x00);

struct PaintLog {
  QList<int> dpis; // logical DPI of each device the profile was painted on
};

// A syndrome hand-over as the profile window gives it: a green window picture, the subject line and
// a stored interpretation; the painter fills the target green and records the device's resolution.
inline profiles::ProfileOutput
sampleProfile(const std::shared_ptr<PaintLog> &log = nullptr,
              const QString &interpretation = QStringLiteral("Line-One\r\nLine-Two\r\n")) {
  profiles::ProfileOutput p;
  p.kind = profiles::ProfileKind::Syndrome;
  p.picture = QImage(930, 648, QImage::Format_RGB32);
  p.picture.fill(ChartColour);
  p.title = QStringLiteral("Profile-Title");
  p.subjectLine = QStringLiteral("Subject-Line 1");
  p.interpretation = interpretation;
  p.subject.code = QStringLiteral("1");
  p.subject.firstName = QStringLiteral("Ali");
  p.subject.surname = QStringLiteral("Ahmadi");
  p.subject.gender = QStringLiteral("پسر");
  p.subject.age = QStringLiteral("8");
  p.subject.relation = QStringLiteral("Mother");
  p.subject.education = QStringLiteral("Second");
  p.subject.completionDate = QStringLiteral("1402/05/01");
  p.subject.unanswered = 3;
  p.paintPicture = [log](QPainter &painter, const QRectF &target) {
    if (log && painter.device())
      log->dpis.append(painter.device()->logicalDpiX());
    painter.fillRect(target, ChartColour);
  };
  return p;
}

// A page painted into an image at `dpi` by a page painter (painter in twips, page in twips).
inline QImage renderPage(const QPageLayout &layout, int dpi,
                         const std::function<void(QPainter &, const QSizeF &)> &paint) {
  const QSizeF inches = layout.fullRect(QPageLayout::Inch).size();
  QImage image((inches * dpi).toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
  QPainter painter(&image);
  const QSizeF page = reports::page::beginTwips(painter, image);
  paint(painter, page);
  painter.end();
  keepForLooking(QStringLiteral("page%1.png"), [&](const QString &path) { image.save(path); });
  return image;
}

// The colour at a point given in twips of the page.
inline QColor colourAt(const QImage &page, const QPageLayout &layout, double xTwips, double yTwips) {
  const QSizeF twips = layout.fullRect(QPageLayout::Point).size() * 20;
  return page.pixelColor(int(xTwips * page.width() / twips.width()), int(yTwips * page.height() / twips.height()));
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 24) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Makes a folder read-only for as long as it lives. Permission bits do not stop root, so a test run
// as root (as on the build machines) takes an ordinary user's filesystem identity meanwhile: the
// refusal the user meets is then the one the test meets. `active()` is false where neither works.
class ReadOnlyFolder {
public:
  explicit ReadOnlyFolder(const QString &path) : m_path(path) {
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::ExeOther);
#ifdef Q_OS_LINUX
    if (::geteuid() == 0)
      m_previousFsuid = ::setfsuid(65534); // nobody
    m_active = true;
#elif defined(Q_OS_WIN)
    m_active = false; // Windows ignores the read-only flag of a folder
#else
    m_active = ::geteuid() != 0;
#endif
  }
  ~ReadOnlyFolder() {
#ifdef Q_OS_LINUX
    if (m_previousFsuid >= 0)
      ::setfsuid(uid_t(m_previousFsuid));
#endif
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  ReadOnlyFolder(const ReadOnlyFolder &) = delete;
  ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
  bool active() const { return m_active; }

private:
  QString m_path;
  int m_previousFsuid = -1;
  bool m_active = false;
};

} // namespace vorp::test
