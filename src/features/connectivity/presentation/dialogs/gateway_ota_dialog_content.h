#pragma once

#include "features/gateway/domain/entities/gateway_ota_state.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// What the update dialog shows for one update state: the installed and new versions, the release
// notes when they say something, where the update stands, and the actions. The dialog builds a new
// one at every change of the state.
class GatewayOtaDialogContent final : public QWidget
{
    Q_OBJECT
public:
    // gatewayVersion: what the gateway's last heartbeat reported, none without heartbeat.
    GatewayOtaDialogContent(const GatewayOtaState &state, const std::optional<QString> &gatewayVersion,
                            QWidget *parent = nullptr);

    // Notes worth a section: not blank, and not the generic "Mise à jour OTA" that releases carry
    // when nobody wrote notes (whatever its case and the blanks around it).
    static bool meaningfulNotes(const std::optional<QString> &notes);

    QPushButton *closeButton() const { return m_close; }
    // Null when the state offers no installation.
    QPushButton *installButton() const { return m_install; }

Q_SIGNALS:
    void closeRequested();
    void installRequested();

private:
    QLabel *addText(QVBoxLayout *column, const QString &objectName, const QString &text);
    void addVersionRow(QVBoxLayout *column, const QString &objectName, const QString &label,
                       const QString &value, bool strong);
    void addNotes(QVBoxLayout *column, const QString &notes);
    void addStatusBlock(QVBoxLayout *column, const GatewayOtaState &state);
    void addActions(QVBoxLayout *column, GatewayOtaStatus status);

    QPushButton *m_close = nullptr;
    QPushButton *m_install = nullptr;
};
