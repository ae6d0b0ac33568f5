#pragma once
// The about screen's three animations as small state machines: the window's timers only call
// tick(), so tests step them without waiting.

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace vorp::maintenance {

// The nine credit entries: eight credit lines and one empty entry.
QStringList creditEntries();
// The credit sentence as it finally reads, and as it starts: its letters spread apart by runs of
// `gap` blanks and its words joined by dots.
QString creditSentence();
QString spreadSentence(const QString &sentence, int gap = 3);

// Four labels moving up the window by 15 twips a tick. The first label (in label order) whose top
// has reached 1000 twips goes back to the window height minus 1500 twips and shows the next entry;
// after the ninth entry the first comes again. Positions are in twips.
class CreditScroll {
public:
  static constexpr int Labels = 4;
  static constexpr int TopEdge = 1000;
  static constexpr int BottomGap = 1500;
  static constexpr int Step = 15;

  CreditScroll(QStringList entries, int windowHeight, std::array<int, Labels> tops);
  void tick();
  int top(int label) const { return m_tops[label]; }
  QString text(int label) const { return m_texts[label]; }
  int lineCounter() const { return m_line; }

private:
  QStringList m_entries;
  int m_height;
  std::array<int, Labels> m_tops;
  std::array<QString, Labels> m_texts;
  int m_line = Labels;
};

// Label 1 steps through the even entries of the sixteen-colour palette (0, 2, ... 14); label 3
// takes a random colour each tick.
class CreditColours {
public:
  // `random` gives a whole number 0..255 per call; the default draws from the system generator.
  explicit CreditColours(std::function<int()> random = {});
  void tick();
  int step() const { return m_step; }
  QColor first() const { return m_first; }
  QColor third() const { return m_third; }
  // The classic sixteen-colour palette (0 black ... 15 bright white).
  static QColor paletteColour(int index);

private:
  std::function<int()> m_random;
  int m_step = 0;
  QColor m_first;
  QColor m_third;
};

// Each tick removes the first blank; once none is left, each tick turns the first dot into a
// blank; once no dot is left, nothing changes any more.
class CreditSentence {
public:
  explicit CreditSentence(QString start);
  // True when the text changed.
  bool tick();
  QString text() const { return m_text; }
  bool finished() const { return m_pattern == QLatin1String(".") && !m_text.contains(m_pattern); }

private:
  QString m_text;
  QString m_pattern = QStringLiteral(" ");
  QString m_replacement;
};

} // namespace vorp::maintenance
