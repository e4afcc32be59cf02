#pragma once

#include <QColor>
#include <QPushButton>

class ProgressRing;

// A push button that, while its action runs, shows a small turning ring in place of its label
// and refuses clicks. Its accessible name stays the label.
class BusyButton final : public QPushButton
{
    Q_OBJECT
public:
    BusyButton(const QString &label, QColor ringColor, QWidget *parent = nullptr, int ringSide = 16);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

private:
    QString m_label;
    ProgressRing *m_ring;
    bool m_busy = false;
};
