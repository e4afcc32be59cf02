/*
 * Builds a modal dialog explaining why a picture failed: a row with an error icon and the title, a
 * read-only text holding the file label and the error, and a default "Fermer" button that accepts
 * the dialog. The static detailText composes that text, so the same wording can be produced
 * without opening a dialog.
 */
#include "features/media/presentation/widgets/media_image_error_dialog.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/dialog_title.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString title = QStringLiteral("Détail de l'erreur");
} // namespace

MediaImageErrorDialog::MediaImageErrorDialog(const QString &fileLabel, const QString &error, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("mediaImageErrorDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);

    auto *icon = new QLabel(this);
    icon->setPixmap(
        AppIcons::pixmap(AppIcons::errorOutline, 24, AppThemeData::errorColor(), devicePixelRatioF()));
    auto *heading = new DialogTitle(title, this);
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(8);
    headingRow->addWidget(icon);
    headingRow->addWidget(heading, 1);

    auto *text = new QPlainTextEdit(detailText(fileLabel, error), this);
    text->setObjectName(QStringLiteral("errorDetail"));
    text->setAccessibleName(title);
    text->setReadOnly(true);
    // Read-only still allows selection, and these flags keep mouse and keyboard selection working
    // so the text can be copied; editing flags are left out.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setMinimumSize(420, 140);

    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setAccessibleName(QStringLiteral("Fermer"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    column->addLayout(headingRow);
    column->addWidget(text, 1);
    column->addWidget(close, 0, Qt::AlignRight);
    // Keyboard focus starts on the button rather than the text, so Enter closes the dialog at
    // once.
    close->setFocus();
}

QString MediaImageErrorDialog::detailText(const QString &fileLabel, const QString &error)
{
    const QString errorLine = QStringLiteral("Erreur : ") + error;
    // A blank label drops the file line: a label of "  " and error "E" give just "Erreur : E"; a
    // label "a.jpg" gives "Fichier : a.jpg", an empty line, then "Erreur : E".
    if (fileLabel.trimmed().isEmpty())
        return errorLine;
    return QStringLiteral("Fichier : ") + fileLabel + QStringLiteral("\n\n") + errorLine;
}
