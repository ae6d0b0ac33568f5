/*
 * Builds and stores the program's numbered colour skins as style sheets in the folder's skin
 * subfolder, and remembers the chosen one in a small list file. palette() turns a skin number into
 * colours, styleSheet() turns those into a sheet, and ensureFiles() writes each skin file that
 * does not yet exist, then the list file if it is absent. current() reads the chosen number back
 * through readListValue(), and load() reads one sheet for use. Every number passes through clamp()
 * first, so an out-of-range skin number still names a real file.
 */
#include "base/Skins.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cmath>

namespace vorp::skins {
namespace {
// Takes the skin number, then the family word; it goes at the top of each sheet styleSheet()
// builds.
const char *kHeader = "/* VORP skin %1 (%2) */\n";

// Turns a 0–255 sRGB channel into its linear light share, the first step of relative luminance.
double channel(double c) {
  c /= 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(const QColor &c) {
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
// Wraps the hue into one turn, because palette() can go past 360: skin 16 asks for hue 537.5 and
// gets 177.5.
QColor hsl(double h, double s, double l) { return QColor::fromHslF(std::fmod(h, 360.0) / 360.0, s, l); }

// QSaveFile writes a temporary file and renames it over the target only on commit, so a failed
// write leaves the old file in place.
Status writeAtomically(const QString &path, const QByteArray &data) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    return Status::failure(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
  if (f.write(data) != data.size() || !f.commit())
    return Status::failure(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
  return Status::success();
}
} // namespace

// Keeps a skin number in 1..Count: 0 becomes 1, and anything above Count becomes Count.
int clamp(int n) { return n < 1 ? 1 : (n > Count ? Count : n); }
QString listFile(const ProgramDir &dir) { return QDir(dir.skinDir()).filePath(QStringLiteral("skin.txt")); }
QString skinFile(const ProgramDir &dir, int n) { return QDir(dir.skinDir()).filePath(QStringLiteral("%1.skn").arg(n)); }

QString readListValue(const ProgramDir &dir) {
  QFile f(listFile(dir));
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  // Reads at most 4096 bytes, which is enough for a number and whatever follows it.
  const QString text = QString::fromUtf8(f.read(4096));
  qsizetype end = text.size();
  // The value ends at the first comma or line break, whichever comes first; "7,old\r\n" gives "7".
  for (QChar stop : {QLatin1Char(','), QLatin1Char('\r'), QLatin1Char('\n')}) {
    const qsizetype at = text.indexOf(stop);
    if (at >= 0 && at < end)
      end = at;
  }
  return text.left(end).trimmed();
}

int current(const ProgramDir &dir) {
  bool ok = false;
  const int n = readListValue(dir).toInt(&ok);
  // An unreadable or missing list file, or a number outside the range, gives Default rather than a
  // failure.
  return ok && n >= 1 && n <= Count ? n : Default;
}

Status writeCurrent(const ProgramDir &dir, int n) {
  if (!QDir().mkpath(dir.skinDir()))
    return Status::failure(QStringLiteral("cannot create the folder %1").arg(dir.skinDir()));
  // Writes the number with a CRLF ending, so current() reads it back with the same cut-off.
  return writeAtomically(listFile(dir), QByteArray::number(clamp(n)) + "\r\n");
}

Palette palette(int n) {
  n = clamp(n);
  // Each family of sixteen reuses the same sixteen hues, 22.5 degrees apart; skins 1, 17 and 33
  // all get hue 200.
  const int i = (n - 1) % 16;
  const double hue = i * 22.5 + 200.0; // start in blue, the calmest for a clinic
  Palette p;
  if (n <= 16) {
    p.family = QStringLiteral("light");
    p.window = hsl(hue, 0.35, 0.94);
    p.text = hsl(hue, 0.30, 0.12);
    p.button = hsl(hue, 0.45, 0.82);
    p.buttonText = hsl(hue, 0.40, 0.10);
    p.base = QColor(255, 255, 255);
    p.accent = hsl(hue, 0.55, 0.35);
    p.hover = hsl(hue, 0.50, 0.74);
    p.disabledText = hsl(hue, 0.10, 0.36); // item 56 is shown disabled: it must stay readable
  } else if (n <= 32) {
    p.family = QStringLiteral("dark");
    p.window = hsl(hue, 0.22, 0.15);
    p.text = hsl(hue, 0.15, 0.93);
    p.button = hsl(hue, 0.30, 0.24);
    p.buttonText = hsl(hue, 0.20, 0.96);
    p.base = hsl(hue, 0.20, 0.10);
    p.accent = hsl(hue, 0.60, 0.62);
    p.hover = hsl(hue, 0.30, 0.30);
    p.disabledText = hsl(hue, 0.10, 0.68);
  } else {
    p.family = QStringLiteral("contrast");
    // Within the contrast family, even positions get a black ground and odd ones a white ground;
    // skin 33 (i 0) is black.
    const bool darkBase = i % 2 == 0;
    p.window = darkBase ? QColor(0, 0, 0) : QColor(255, 255, 255);
    p.text = darkBase ? QColor(255, 255, 255) : QColor(0, 0, 0);
    p.base = p.window;
    p.accent = darkBase ? hsl(hue, 1.0, 0.62) : hsl(hue, 1.0, 0.25);
    p.button = darkBase ? QColor(0, 0, 0) : QColor(255, 255, 255);
    p.buttonText = darkBase ? hsl(hue, 1.0, 0.78) : hsl(hue, 1.0, 0.18);
    p.hover = darkBase ? hsl(hue, 0.6, 0.22) : hsl(hue, 0.8, 0.90);
    p.disabledText = darkBase ? QColor(170, 170, 170) : QColor(90, 90, 90);
  }
  return p;
}

// A window darker than 0.2 luminance gets the lighter red, so the alert stays readable on dark
// skins.
QColor alertColor(const Palette &p) {
  // A red that keeps its meaning and still reads on the skin's background.
  return luminance(p.window) > 0.2 ? hsl(355, 0.90, 0.33) : hsl(355, 1.0, 0.72);
}

QString styleSheet(int n) {
  const Palette p = palette(n);
  auto c = [](const QColor &col) { return col.name(QColor::HexRgb); };
  const bool contrastFamily = p.family == QLatin1String("contrast");
  // Selected text takes black or white, whichever reads better on the accent.
  const QColor selectionText = contrast(Qt::white, p.accent) >= contrast(Qt::black, p.accent) ? Qt::white : Qt::black;
  const QString border = contrastFamily ? QStringLiteral("2px") : QStringLiteral("1px");
  // The first arg fills %1 and the second fills %2 of the header.
  QString s = QString::fromLatin1(kHeader).arg(n).arg(p.family);
  // The first arg() call fills %1 to %9 and leaves %10 and %11 for the second call: selection text
  // and alert colour.
  s += QStringLiteral(
           "QWidget { background-color: %1; color: %2; }\n"
           "QLabel, QCheckBox, QRadioButton { background: transparent; }\n"
           "QPushButton, QToolButton { background-color: %3; color: %4; border: %9 solid %6; border-radius: 4px; "
           "padding: 3px 8px; }\n"
           "QPushButton:hover, QToolButton:hover { background-color: %7; }\n"
           "QPushButton:focus { border-color: %2; }\n"
           "QPushButton:disabled, QToolButton:disabled { color: %8; border-style: dashed; }\n"
           "QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QListView, QTableView, QTreeView { "
           "background-color: %5; color: %2; border: %9 solid %6; selection-background-color: %6; "
           "selection-color: %10; }\n"
           "QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled { color: %8; }\n"
           "QLineEdit:read-only { background-color: %1; }\n"
           "QHeaderView::section { background-color: %3; color: %4; border: 1px solid %6; padding: 2px; }\n"
           "QGroupBox, QFrame#panel { border: %9 solid %6; border-radius: 6px; margin-top: 8px; }\n"
           "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top right; padding: 0 6px; }\n"
           "QProgressBar { border: 1px solid %6; background-color: %5; color: %2; text-align: center; }\n"
           "QProgressBar::chunk { background-color: %6; }\n"
           "QToolTip { background-color: %5; color: %2; border: 1px solid %6; }\n"
           "QFrame[panel=\"true\"] { border: %9 solid %6; border-radius: 6px; }\n"
           "QLabel[alert=\"true\"] { color: %11; font-weight: bold; }\n"
           // Without these the transparent background hides the box of a check box or option
           // button on dark skins; ticked shows as the box filled with the accent.
           "QCheckBox::indicator, QRadioButton::indicator { width: 12px; height: 12px; border: 2px solid %2; "
           "background-color: %5; padding: 2px; background-clip: content; }\n"
           "QRadioButton::indicator { border-radius: 8px; }\n"
           "QCheckBox::indicator:checked, QRadioButton::indicator:checked { background-color: %6; }\n"
           "QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: %8; }\n")
           .arg(c(p.window), c(p.text), c(p.button), c(p.buttonText), c(p.base), c(p.accent), c(p.hover),
                c(p.disabledText), border)
           .arg(c(selectionText), c(alertColor(p)));
  return s;
}

// Gives the ratio of lighter to darker luminance, each plus 0.05, so it runs from 1 to 21; white
// on black gives 1.05 / 0.05 = 21.
double contrast(const QColor &a, const QColor &b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Status ensureFiles(const ProgramDir &dir) {
  if (!QDir().mkpath(dir.skinDir()))
    return Status::failure(QStringLiteral("cannot create the folder %1").arg(dir.skinDir()));
  // An existing skin file is left as it is, so a sheet edited by hand survives; the first write
  // that fails stops the loop.
  for (int n = 1; n <= Count; ++n) {
    if (QFile::exists(skinFile(dir, n)))
      continue;
    if (auto s = writeAtomically(skinFile(dir, n), styleSheet(n).toUtf8()); !s)
      return s;
  }
  // A list file that already exists keeps its choice; only a missing one gets Default.
  if (!QFile::exists(listFile(dir)))
    return writeCurrent(dir, Default);
  return Status::success();
}

QString load(const ProgramDir &dir, int n) {
  QFile f(skinFile(dir, clamp(n)));
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  // Reads at most 1 MiB; a missing or unreadable file gives an empty string, as does a file
  // holding a NUL byte.
  const QByteArray data = f.read(1 << 20);
  // Our skins are plain style sheets; anything with a NUL byte is not one of them.
  if (data.contains('\0'))
    return QString();
  return QString::fromUtf8(data);
}

} // namespace vorp::skins
