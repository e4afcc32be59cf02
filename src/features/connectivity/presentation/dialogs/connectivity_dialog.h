#pragma once

#include "core/presentation/widgets/app_icons.h"

#include <QDateTime>
#include <QDialog>

#include <optional>

class QLabel;
class QVBoxLayout;

// The frame of the four status dialogs: the peer's icon and name as title, lines of "Name : value"
// under bold headings, and "Fermer".
class ConnectivityDialog : public QDialog
{
    Q_OBJECT
protected:
    ConnectivityDialog(const QString &objectName, AppIcons::Name icon, const QString &title, QWidget *parent);

    void addHeading(const QString &text);
    // The heading, "État : <label>", the address line when given, and "Dernière réponse : <date
    // (il y a …)>" or "Inconnue".
    void addStateSection(const QString &heading, const QString &label,
                         const std::optional<QDateTime> &lastAnswer,
                         const std::optional<QString> &addressLine = std::nullopt);
    // A line whose text the dialog sets, and may set again.
    QLabel *addLine(const QString &objectName, const QString &text = {});
    void addWidget(QWidget *widget);

private:
    QVBoxLayout *m_content;
};
