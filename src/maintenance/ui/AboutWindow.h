#pragma once
// The about screen (About): credits scrolling up over a picture of our own, two labels changing
// colour, and a credit sentence that assembles itself. The animations are state machines
// (maintenance/Credits.h); the window's timers only step them and show the result.

#include "base/ProgramDir.h"
#include "maintenance/Credits.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QTimer;

namespace vorp::maintenance::ui {

class AboutWindow : public QDialog {
  Q_OBJECT
public:
  explicit AboutWindow(ProgramDir dir, QWidget *parent = nullptr);

  QLabel *creditLabel(int i) const { return m_labels[i]; }
  QLineEdit *sentenceBox() const { return m_sentenceBox; }
  const CreditScroll &scroll() const { return m_scroll; }
  const CreditColours &colours() const { return m_colours; }
  const CreditSentence &sentence() const { return m_sentence; }

  // One tick of each animation, shown on the window (the timers call these).
  void stepScroll();
  void stepColours();
  void stepSentence();
  bool animating() const;

  // The window height the scroll rule counts from, and the labels' first tops (twips).
  static constexpr int HeightTwips = 6580;
  static constexpr int WidthTwips = 7500;

protected:
  void paintEvent(QPaintEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;

private:
  void placeLabels();

  CreditScroll m_scroll;
  CreditColours m_colours;
  CreditSentence m_sentence;
  std::array<QLabel *, CreditScroll::Labels> m_labels{};
  QLineEdit *m_sentenceBox = nullptr;
  QTimer *m_scrollTimer = nullptr;
  QTimer *m_colourTimer = nullptr;
  QTimer *m_sentenceTimer = nullptr;
};

} // namespace vorp::maintenance::ui
