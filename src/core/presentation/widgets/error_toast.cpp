/*
 * Builds a red toast whose message and detail labels sit in one focusable text area. An event
 * filter on that area turns a left click, Enter, Return or Space into copyToClipboard. The labels
 * ignore the mouse, so every click on the text reaches that filter. The area's object name ties it
 * to the style sheet's focus border.
 */
#include "core/presentation/widgets/error_toast.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/toast_icon.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// One wrapped plain-text line, so error text that looks like markup is shown as typed.
QLabel *textLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    // The area around takes the clicks, so that a click anywhere on the text copies it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// The copy text is joined first and trimmed after: message " Timeout" and detail "code 7\n" give
// "Timeout\ncode 7".
ErrorToast::ErrorToast(const QString &detail, const std::optional<QString> &message, QWidget *parent)
    : QFrame(parent)
    , m_copyText((message ? *message + QLatin1Char('\n') + detail : detail).trimmed())
    , m_textArea(new QWidget(this))
{
    setObjectName(QStringLiteral("errorToast"));
    setAccessibleName(m_copyText);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ErrorToast { background: %1; border-radius: 8px; }"
                                 "QLabel { color: white; background: transparent; }"
                                 "QLabel#errorToastMessage { font-weight: bold; font-size: 14px; }"
                                 "QLabel#errorToastDetail { font-size: 12px; }"
                                 "QWidget#copyArea:focus { border: 1px dashed white; border-radius: 4px; }")
                      .arg(AppThemeData::errorColorName()));

    m_textArea->setObjectName(QStringLiteral("copyArea"));
    m_textArea->setAttribute(Qt::WA_StyledBackground);
    m_textArea->setCursor(Qt::PointingHandCursor);
    m_textArea->setFocusPolicy(Qt::TabFocus); // the focus frame only for the keyboard
    m_textArea->setToolTip(QStringLiteral("Cliquer pour copier le message"));
    m_textArea->setAccessibleName(QStringLiteral("Cliquer pour copier le message"));
    m_textArea->setAccessibleDescription(m_copyText);
    m_textArea->installEventFilter(this);
    auto *lines = new QVBoxLayout(m_textArea);
    lines->setContentsMargins(2, 2, 2, 2);
    lines->setSpacing(4);
    if (message)
        lines->addWidget(textLabel(*message, QStringLiteral("errorToastMessage"), m_textArea));
    // The detail is trimmed here too, while the message line shows as given.
    lines->addWidget(textLabel(detail.trimmed(), QStringLiteral("errorToastDetail"), m_textArea));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(new ToastIcon(ToastIcon::Glyph::error, Qt::white, this), 0, Qt::AlignTop);
    row->addWidget(m_textArea, 1);
}

// Puts the joined text from the constructor on the clipboard, then emits copied.
void ErrorToast::copyToClipboard()
{
    QGuiApplication::clipboard()->setText(m_copyText);
    Q_EMIT copied();
}

bool ErrorToast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_textArea)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A left press is consumed and starts nothing, because the copy waits for the release;
        // other buttons pass through.
        return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        // Copies only when released over the area, so dragging off cancels as it would on a
        // button; the left release is consumed either way.
        if (m_textArea->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            copyToClipboard();
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Keys reach the area only while it has focus, which its tab focus policy gives from the
        // keyboard.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            copyToClipboard();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
