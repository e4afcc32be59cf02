#pragma once

#include "features/connectivity/domain/entities/connectivity_display_info.h"

#include <QToolButton>

// One peer in the status row: its icon in the state's colour, the battery beside it when known,
// the state sentence and detail as tooltip and accessible description.
class ConnectivityStatusIcon final : public QToolButton
{
    Q_OBJECT
public:
    explicit ConnectivityStatusIcon(const QString &objectName, QWidget *parent = nullptr);

    void show(const ConnectivityDisplayInfo &info);
    const ConnectivityDisplayInfo &info() const { return m_info; }

protected:
    // The row sits at the bottom of the window: its tooltips open above it, over the page.
    bool event(QEvent *event) override;

private:
    ConnectivityDisplayInfo m_info;
};
