#pragma once

#include <QFrame>

class QHBoxLayout;

// A grey 900 bar, 56 high, across the top or the bottom of an editor screen.
class ImageEditorBar final : public QFrame
{
    Q_OBJECT
public:
    explicit ImageEditorBar(QWidget *parent = nullptr);

    QHBoxLayout *row() const { return m_row; }

    // Every screen of the editor: its app bar, what it works on taking the room left, its bottom bar.
    static void layOutScreen(QWidget *screen, QWidget *appBar, QWidget *body, QWidget *bottomBar);

private:
    QHBoxLayout *m_row;
};
