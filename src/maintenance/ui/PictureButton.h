#pragma once
// A button that is only a picture, with a second picture while the pointer is over it. The
// pictures are drawn here (no image files): a coloured disc with a symbol, brighter and ringed
// when hovered.

#include <QAbstractButton>

namespace vorp::maintenance::ui {

class PictureButton : public QAbstractButton {
  Q_OBJECT
public:
  enum class Symbol { Leave, Return };
  PictureButton(Symbol symbol, const QString &name, QWidget *parent = nullptr);
  bool showsHoverPicture() const { return m_hover; }
  // Back to the normal picture (the pointer moved onto the window's background).
  void showNormalPicture();
  QSize sizeHint() const override;
  // The picture itself, for either state.
  QPixmap picture(bool hover) const;

protected:
  void paintEvent(QPaintEvent *) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;

private:
  Symbol m_symbol;
  bool m_hover = false;
};

} // namespace vorp::maintenance::ui
