/*
 * Edits the export note in a dialog that the static edit coroutine opens, awaits and turns into
 * the note to keep. The field starts with the note cut to maxLength, is held to that length on
 * every change and shows a live count. Accepted returns the trimmed text, the cleared answer
 * returns an empty note, and any other answer returns the note unchanged.
 */
#include "features/media/presentation/widgets/comparison_note_dialog.h"

#include "core/presentation/helpers/dialog_awaiter.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/dialog_title.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

ComparisonNoteDialog::ComparisonNoteDialog(const QString &note, QWidget *parent)
    : QDialog(parent)
    , m_field(new QPlainTextEdit(note.left(maxLength), this))
    , m_counter(new QLabel(this))
{
    setObjectName(QStringLiteral("ComparisonNoteDialog"));
    setWindowTitle(title);
    m_field->setPlaceholderText(QStringLiteral("Ajouter une note (optionnel)"));
    m_field->setTabChangesFocus(true);
    // Three lines and no more: the note is printed on at most two under the pictures.
    const int line = QFontMetrics(m_field->font()).lineSpacing();
    // Example: a line spacing of 16 and a document margin of 4 give 3*16 + 8 + 4 = 60 pixels.
    m_field->setFixedHeight(3 * line + 2 * int(m_field->document()->documentMargin()) + 4);
    m_field->setMinimumWidth(360);
    m_counter->setObjectName(QStringLiteral("noteCounter"));
    m_counter->setAlignment(Qt::AlignRight);
    m_counter->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemeData::hintTextColor().name()));

    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    auto *clear = new QPushButton(QStringLiteral("Effacer"), this);
    auto *confirm = new QPushButton(QStringLiteral("Valider"), this);
    confirm->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // done(cleared) closes with the answer 2, which edit tells apart from Accepted (1) and
    // Rejected (0).
    connect(clear, &QPushButton::clicked, this, [this] { done(cleared); });
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_field, &QPlainTextEdit::textChanged, this, &ComparisonNoteDialog::limitText);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(clear);
    buttons->addWidget(confirm);
    auto *column = new QVBoxLayout(this);
    column->addWidget(new DialogTitle(title, this));
    column->addWidget(m_field);
    column->addWidget(m_counter);
    column->addLayout(buttons);
    // Called once here so the counter shows from the start, for example 0/150 for an empty note.
    limitText();
}

QPushButton *ComparisonNoteDialog::button(const QString &text) const
{
    // Finds a button by its visible text: the first match wins, and null is returned when no
    // button matches.
    const QList<QPushButton *> buttons = findChildren<QPushButton *>();
    const auto found = std::find_if(buttons.cbegin(), buttons.cend(),
                                    [&](const QPushButton *button) { return button->text() == text; });
    return found == buttons.cend() ? nullptr : *found;
}

void ComparisonNoteDialog::limitText()
{
    QString text = m_field->toPlainText();
    if (text.size() > maxLength) {
        // Typing or pasting past the limit keeps what fits, the cursor at its end.
        const QSignalBlocker quiet(m_field);
        text.truncate(maxLength);
        m_field->setPlainText(text);
        m_field->moveCursor(QTextCursor::End);
    }
    m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(maxLength));
}

QCoro::Task<QString> ComparisonNoteDialog::edit(QWidget *parent, QString note)
{
    const QPointer<ComparisonNoteDialog> dialog(new ComparisonNoteDialog(note, parent));
    const int answer = co_await DialogAwaiter::open(dialog);
    QString result = note;
    // The dialog pointer is checked first because the dialog may be destroyed while it is awaited;
    // the cleared answer needs no dialog.
    if (dialog && answer == QDialog::Accepted)
        result = dialog->m_field->toPlainText().trimmed();
    else if (answer == cleared)
        result.clear();
    // edit owns the dialog, so it deletes it here; deleting a null pointer does nothing.
    delete dialog.data();
    co_return result;
}
