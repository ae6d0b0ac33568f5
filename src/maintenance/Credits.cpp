/*
 * Supplies the about screen's credit lines and sentence, plus three animations that change only
 * when their `tick` is called. `CreditScroll` cycles the credit entries through four labels moving
 * up the window. `CreditColours` steps one colour through a fixed palette and draws another at
 * random. `CreditSentence` tightens a spread-out sentence one character per tick until it reads
 * normally.
 */
#include "maintenance/Credits.h"
#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Version.h"
#include "maintenance/Texts.h"

#include <QRandomGenerator>
#include <QUrl>

namespace vorp::maintenance {

QStringList creditEntries() {
  // An address as a reader types it: host and path, without the scheme.
  auto host = [](const char *address) {
    const QUrl u(QString::fromLatin1(address));
    return u.host() + (u.path() == QLatin1String("/") ? QString() : u.path());
  };
  return {t(texts::CreditTitle),
          version::caption(),
          t(texts::CreditAuthor),
          t(texts::CreditAudience),
          t(texts::CreditSite) + host(addresses::SiteHome),
          t(texts::CreditChannel) + host(addresses::NewsChannel),
          t(texts::CreditShop) + host(addresses::ShopHome),
          t(texts::CreditThanks),
          QString()};
}

QString creditSentence() { return QString::fromUtf8(texts::CreditSentence); }

// Letters in a word are joined by `gap` blanks, and words are joined by dots. For example, "ab cd"
// with gap 3 becomes "a   b.c   d". `SkipEmptyParts` stops repeated spaces from producing empty
// words.
QString spreadSentence(const QString &sentence, int gap) {
  QStringList words;
  const QString blanks(gap, QLatin1Char(' '));
  for (const QString &w : sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    QStringList letters;
    for (QChar c : w)
      letters << QString(c);
    words << letters.join(blanks);
  }
  return words.join(QLatin1Char('.'));
}

// The four labels start on entries 0 to 3. `value()` gives an empty text for an entry that is
// missing. Because `m_line` starts at 4, the first recycled label shows entry 4.
CreditScroll::CreditScroll(QStringList entries, int windowHeight, std::array<int, Labels> tops)
    : m_entries(std::move(entries)), m_height(windowHeight), m_tops(tops) {
  for (int i = 0; i < Labels; ++i)
    m_texts[i] = m_entries.value(i);
}

// The first label at or above `TopEdge` moves to the bottom, and the `++m_line` then shows entry
// `m_line - 1`. After that every label, including the one just moved, rises by `Step`. For
// example, with height 6000 a moved label lands at 4500 and ends this tick at 4485.
void CreditScroll::tick() {
  for (int i = 0; i < Labels; ++i) {
    if (m_tops[i] <= TopEdge) {
      m_tops[i] = m_height - BottomGap;
      ++m_line;
      m_texts[i] = m_entries.value(m_line - 1);
      break; // one label per tick
    }
  }
  // Resetting to 0 here means the next increment makes `m_line` 1, so the next recycled label
  // shows entry 0 again.
  if (m_line == m_entries.size())
    m_line = 0;
  for (int &top : m_tops)
    top -= Step;
}

CreditColours::CreditColours(std::function<int()> random) : m_random(std::move(random)) {
  if (!m_random)
    m_random = [] { return static_cast<int>(QRandomGenerator::global()->bounded(256)); };
}

// `& 15` wraps any index into the table's sixteen entries, negative indices included.
QColor CreditColours::paletteColour(int index) {
  static const QRgb palette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                   0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  return QColor::fromRgb(palette[index & 15]);
}

// `m_step` takes the values 0, 2, ... 14. On reaching 16 it goes back to 0 before use. Red, green
// and blue are drawn in that order, which a scripted `random` relies on.
void CreditColours::tick() {
  if (m_step > 15)
    m_step = 0;
  m_first = paletteColour(m_step);
  m_step += 2;
  const int r = m_random();
  const int g = m_random();
  const int b = m_random();
  m_third = QColor(r, g, b);
}

CreditSentence::CreditSentence(QString start) : m_text(std::move(start)) {}

// Each tick makes at most one replacement. The switch from blanks to dots happens on a tick that
// finds no blank and returns false, so that tick changes nothing. `m_replacement` starts empty,
// which is why blanks are removed rather than replaced.
bool CreditSentence::tick() {
  const qsizetype at = m_text.indexOf(m_pattern);
  if (at >= 0) {
    m_text.replace(at, m_pattern.size(), m_replacement);
    return true;
  }
  if (m_pattern == QLatin1String(" ")) {
    m_pattern = QStringLiteral(".");
    m_replacement = QStringLiteral(" ");
  }
  return false;
}

} // namespace vorp::maintenance
