/*
 * Builds what is shown after an import. reportOutcome chooses between the result dialog, a toast,
 * or nothing. The dialog holds a title, a note when the import was stopped, a scrollable column
 * with the counts header and one row per error, and a close button that also scrolls the patient's
 * media list. The counts header and error rows are public pieces: buildErrorRows turns any item
 * list into path and message pairs that buildRows lays out. scrollTo writes the last imported day
 * into the patient's scroll-date state.
 */
#include "features/media/presentation/widgets/media_import_result_helper.h"

#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/elided_line_label.h"
#include "core/state/state_scope.h"
#include "features/media/presentation/providers/media_list_view_providers.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Plain format, so a path or message holding markup is shown literally.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A pill of a light tint of `colour` with a dot and the text in that colour.
QWidget *newBadge(const QString &text, const QColor &colour, const QString &name, QWidget *parent)
{
    auto *badge = new QFrame(parent);
    badge->setObjectName(name);
    QColor tint = colour;
    // Alpha 28 of 255 gives the light pill behind the dot and text drawn in full colour.
    tint.setAlpha(28);
    // The rule is scoped by object name so the pill background does not cascade to the dot and the
    // label inside the frame.
    badge->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }")
                             .arg(name, tint.name(QColor::HexArgb)));
    auto *dot = new QLabel(badge);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(colour.name()));
    QLabel *label = plainLabel(text, badge);
    label->setObjectName(QStringLiteral("badgeText"));
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(colour.name()));
    auto *row = new QHBoxLayout(badge);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    row->addWidget(dot);
    row->addWidget(label);
    return badge;
}

// Shows an error's whole path, selectable by mouse and keyboard so it can be copied; it deletes
// itself on close.
QDialog *newFullPathDialog(const QString &path, QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("fullPathDialog"));
    dialog->setWindowTitle(MediaImportResultHelper::fullPathTitle);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QLabel *title = plainLabel(MediaImportResultHelper::fullPathTitle, dialog);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    QLabel *text = plainLabel(path, dialog);
    text->setObjectName(QStringLiteral("fullPath"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto *close = new QPushButton(MediaImportResultHelper::closeText, dialog);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    auto *column = new QVBoxLayout(dialog);
    column->addWidget(title);
    column->addWidget(text);
    column->addWidget(close, 0, Qt::AlignRight);
    return dialog;
}

// A row with an error-icon button that opens the full path, the elided base name, and the wrapped
// message below it.
QWidget *newErrorRow(const QString &path, const QString &message, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("importErrorRow"));
    box->setStyleSheet(QStringLiteral("QFrame#importErrorRow { background: %1; border-radius: 8px; }")
                           .arg(AppThemeData::errorSurfaceColor().name()));
    auto *show = new QToolButton(box);
    show->setObjectName(QStringLiteral("fullPathButton"));
    show->setIcon(AppIcons::icon(AppIcons::errorIcon, AppThemeData::errorColor()));
    show->setToolTip(MediaImportResultHelper::fullPathTooltip);
    show->setAccessibleName(MediaImportResultHelper::fullPathTooltip);
    show->setAutoRaise(true);
    // The path is copied into the lambda and the dialog opens over the row's window; with box as
    // context the connection goes away with the row.
    QObject::connect(show, &QToolButton::clicked, box,
                     [path, box] { newFullPathDialog(path, box->window())->open(); });

    // Only the base name shows, so "/data/scan.jpg" reads "scan.jpg"; the tooltip carries the
    // whole base name where the label elides it.
    const QString baseName = QFileInfo(path).fileName();
    auto *name = new ElidedLineLabel(box);
    name->setTextFormat(Qt::PlainText);
    name->setText(baseName);
    name->setObjectName(QStringLiteral("errorFileName"));
    name->setAccessibleName(baseName);
    name->setToolTip(baseName);
    name->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 700;"));
    QLabel *reason = plainLabel(message, box);
    reason->setObjectName(QStringLiteral("errorMessage"));
    reason->setWordWrap(true);
    reason->setStyleSheet(
        QStringLiteral("font-size: 11px; color: %1;").arg(AppThemeData::secondaryTextColor().name()));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addWidget(reason);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(4, 6, 10, 6);
    // Top alignment keeps the icon beside the name when the message wraps onto several lines.
    row->addWidget(show, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    return box;
}

} // namespace

// The dialog has context's window as parent, or none when context is null, and deletes itself on
// close; open() returns at once, before the user closes it.
void MediaImportResultHelper::showResultDialog(QWidget *context, const PatientEntity &patient,
                                               StateScope &scope, const MediaImportResult &result)
{
    QDialog *dialog = newResultDialog(context ? context->window() : nullptr, patient, scope, result);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

QDialog *MediaImportResultHelper::newResultDialog(QWidget *parent, const PatientEntity &patient,
                                                  StateScope &scope, const MediaImportResult &result)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("mediaImportResultDialog"));
    dialog->setWindowTitle(dialogTitle);
    dialog->resize(520, 420);
    QLabel *title = plainLabel(dialogTitle, dialog);
    title->setObjectName(QStringLiteral("resultTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));

    // Created without a parent; setWidget below hands it to the scroll area.
    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(8);
    // The header is null when nothing was imported and nothing failed, so it is added only when
    // present.
    if (QWidget *header =
            buildCountsHeader(int(result.errors().size()), result.importedCount(), importedLabel, content))
        contentColumn->addWidget(header);
    // Rows come from result.errors() through member pointers; with no errors this adds an empty
    // list widget.
    contentColumn->addWidget(
        buildErrorRows(content, result.errors(), &MediaImportError::path, &MediaImportError::message));
    // Keeps a few rows at the top instead of spread over the scroll area.
    contentColumn->addStretch(1);
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);

    auto *close = new QPushButton(closeText, dialog);
    close->setObjectName(QStringLiteral("closeResultButton"));
    // The lambda copies the patient and the result so they outlive this call; scope is captured by
    // reference and must outlive the dialog.
    const PatientEntity owner = patient;
    QObject::connect(close, &QPushButton::clicked, dialog, [dialog, owner, &scope, result] {
        // Closes first, then scrolls the list only when at least one file was imported.
        dialog->accept();
        if (result.importedCount() > 0)
            scrollTo(scope, owner, result);
    });

    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(title);
    // A stopped import gets the cancelled note under the title.
    if (result.wasCancelled()) {
        QLabel *note = plainLabel(cancelledText, dialog);
        note->setObjectName(QStringLiteral("importCancelledNote"));
        note->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::hintTextColor().name()));
        column->addWidget(note);
    }
    column->addWidget(scroll, 1);
    column->addWidget(close, 0, Qt::AlignRight);
    return dialog;
}

QWidget *MediaImportResultHelper::buildCountsHeader(int errorCount, int successCount,
                                                    const QString &successLabel, QWidget *parent)
{
    // Both 0 gives null and the caller adds nothing. errorCount 2 and successCount 3 give "3
    // fichier(s) importé(s)" then "2 fichier(s) en erreur", held left by the stretch.
    if (errorCount == 0 && successCount == 0)
        return nullptr;
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("importCountsHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 16);
    row->setSpacing(8);
    if (successCount > 0)
        row->addWidget(newBadge(QStringLiteral("%1 %2").arg(successCount).arg(successLabel),
                                AppThemeData::connectedColor(), QStringLiteral("successBadge"), header));
    if (errorCount > 0)
        row->addWidget(newBadge(QStringLiteral("%1 fichier(s) en erreur").arg(errorCount),
                                AppThemeData::errorColor(), QStringLiteral("errorBadge"), header));
    row->addStretch(1);
    return header;
}

bool MediaImportResultHelper::reportOutcome(QWidget *context, const PatientEntity &patient, StateScope &scope,
                                            const MediaImportResult &result,
                                            const std::function<QString(int)> &importedText)
{
    // Any error wins: even with files imported the dialog shows, and the scroll waits for its
    // close button.
    if (result.hasErrors()) {
        showResultDialog(context, patient, scope, result);
        return false;
    }
    // Nothing imported and no error: a stopped import gets the cancelled toast, any other says
    // nothing.
    if (result.importedCount() == 0) {
        if (result.wasCancelled())
            SnackbarController::showMessageSnackbar(context, cancelledText);
        return false;
    }
    // 3 files imported before a stop give importedText(3) with "Import annulé" below it, then the
    // scroll, and true is returned.
    SnackbarController::showMessageSnackbar(
        context, importedText(result.importedCount()),
        {.subMessage = result.wasCancelled() ? std::optional(cancelledText) : std::nullopt});
    scrollTo(scope, patient, result);
    return true;
}

void MediaImportResultHelper::scrollTo(StateScope &scope, const PatientEntity &patient,
                                       const MediaImportResult &result)
{
    // Without a last day nothing is written; otherwise the day goes into the scroll-date state
    // keyed by the patient's id.
    if (const std::optional<QDate> day = result.lastDay())
        scope.read(mediaListScrollDateProvider(), patient.id())->set(day);
}

QWidget *MediaImportResultHelper::buildRows(QWidget *context, const QList<std::pair<QString, QString>> &rows)
{
    auto *list = new QWidget(context);
    list->setObjectName(QStringLiteral("importErrorRows"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Rows are added in list order; an empty list gives an empty widget.
    for (const auto &[path, message] : rows)
        column->addWidget(newErrorRow(path, message, list));
    return list;
}
