/*
 * Builds a centred column with stretches above and below. It holds a turning ring for loading, or
 * a standard style icon for error and empty views, then a wrapping text and, for errors only, a
 * retry button whose click is re-emitted as retryRequested. setError later replaces that text with
 * a message taken from a captured exception, and text() reads back whatever the label shows.
 */
#include "core/presentation/widgets/state_message_view.h"

#include "core/presentation/helpers/error_display_helper.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/progress_ring.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

StateMessageView::StateMessageView(Kind kind, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(text, this))
{
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    if (kind == Kind::loading) {
        column->addWidget(new ProgressRing(36, AppThemeData::primaryColor(), this), 0, Qt::AlignHCenter);
    } else {
        auto *sign = new QLabel(this);
        // Errors get the critical message-box sign; empty views reuse the file dialog's contents
        // icon.
        const QStyle::StandardPixmap icon =
            kind == Kind::error ? QStyle::SP_MessageBoxCritical : QStyle::SP_FileDialogContentsView;
        sign->setPixmap(style()->standardIcon(icon).pixmap(48, 48));
        column->addWidget(sign, 0, Qt::AlignHCenter);
    }
    m_text->setObjectName(QStringLiteral("stateText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setAccessibleName(text);
    // Only the error text can be selected, by mouse or keyboard, so its message can be copied out.
    if (kind == Kind::error)
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The full width: a wrapping label given only its own width folds into a column too narrow
    // for its height.
    column->addWidget(m_text);
    if (kind == Kind::error) {
        auto *retry = new QPushButton(QStringLiteral("Réessayer"), this);
        retry->setObjectName(QStringLiteral("retryButton"));
        retry->setAccessibleName(QStringLiteral("Réessayer"));
        connect(retry, &QPushButton::clicked, this, &StateMessageView::retryRequested);
        column->addWidget(retry, 0, Qt::AlignHCenter);
    }
    column->addStretch();
}

void StateMessageView::setError(const std::exception_ptr &error)
{
    QString text;
    // A null pointer is not rethrown, so no catch runs and the label is set to an empty text.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        // Standard exceptions go through the shared error display helper; anything else falls to
        // the generic text below.
        text = ErrorDisplayHelper().getErrorMessage(failure);
    } catch (...) {
        text = QStringLiteral("Erreur inconnue");
    }
    m_text->setText(text);
    // The accessible name follows the new text, as the constructor set it from the first one.
    m_text->setAccessibleName(text);
}

QString StateMessageView::text() const
{
    return m_text->text();
}
