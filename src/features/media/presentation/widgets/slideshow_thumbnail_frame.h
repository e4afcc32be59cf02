#pragma once

#include <QVariantAnimation>
#include <QWidget>

// A square of the slideshow's thumbnail strip: a click (or Enter and Space) chooses its item, and
// the item shown has a 4 wide border in the active colour and a soft glow of that colour inside it.
// The content sits within both, so the border changes (in 150 ms) without covering it.
class SlideshowThumbnailFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int borderWidth = 4;
    static constexpr int glowWidth = 2;
    static constexpr int cornerRadius = 8;
    static constexpr int borderMilliseconds = 150;

    SlideshowThumbnailFrame(bool isCurrent, int side, QWidget *parent = nullptr);

    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

Q_SIGNALS:
    void tapped();

protected:
    // Where the content goes: the square less the border and glow as they are now.
    QRect contentRect() const;
    // Called whenever the content rectangle moves.
    virtual void placeContent(const QRect &content) = 0;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_current;
    bool m_pressed = false;
    qreal m_emphasis; // 0 plain, 1 fully bordered
    QVariantAnimation m_border;
};
