#pragma once

#include <QWidget>

class QHBoxLayout;

// The white 40-high strip at the bottom of the main pages; the connectivity icons live in it.
class InfoBottomBar final : public QWidget
{
    Q_OBJECT
public:
    explicit InfoBottomBar(QWidget *parent = nullptr);

    QHBoxLayout *iconRow() const { return m_row; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
};
