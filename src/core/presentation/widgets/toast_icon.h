#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

// The icon at the left of a toast: the drawn error or information sign in a colour, or an icon
// given by the caller.
class ToastIcon final : public QWidget
{
    Q_OBJECT
public:
    enum class Glyph
    {
        error,
        information,
        custom
    };

    ToastIcon(Glyph glyph, QColor color, QWidget *parent = nullptr);
    // The caller's icon at its own size (the first it offers), else at the sign's size.
    explicit ToastIcon(QIcon icon, QWidget *parent = nullptr);

    Glyph glyph() const { return m_glyph; }

    static constexpr int side = 24;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    QColor m_color;
    QIcon m_icon;
};
