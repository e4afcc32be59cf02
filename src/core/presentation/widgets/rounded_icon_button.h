#pragma once

#include <QToolButton>

// A flat 40 × 40 button with rounded corners showing an icon in the accent colour; its tooltip
// is also its accessible name.
class RoundedIconButton final : public QToolButton
{
    Q_OBJECT
public:
    RoundedIconButton(const QIcon &icon, const QString &tooltip, QWidget *parent = nullptr);
};
