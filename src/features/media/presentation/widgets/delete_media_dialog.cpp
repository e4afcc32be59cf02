/*
 * Asks the user to confirm the deletion of a media item and shows its thumbnail cut to a rounded
 * square. The dialog owns the given thumbnail widget, or a placeholder frame when none is given.
 * Pressing delete hides any earlier error and passes the deletion coroutine to runAction together
 * with the delete and cancel buttons; the final callback shows the error line again and moves
 * focus to delete. Cancel is the default and focused button, so Enter alone does not delete.
 */
#include "features/media/presentation/widgets/delete_media_dialog.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/busy_button.h"
#include "core/presentation/widgets/dialog_title.h"
#include "core/presentation/widgets/error_label.h"
#include "core/presentation/widgets/picture_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString titleText = QStringLiteral("Suppression");
const QString questionText = QStringLiteral("Êtes-vous sûr de vouloir supprimer cette image ?");
const QString cancelText = QStringLiteral("Annuler");
const QString deleteText = QStringLiteral("Supprimer");

// Plain text format keeps the label from rendering markup; the same text becomes its accessible
// name.
QLabel *plainLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text);
    return label;
}

QPushButton *button(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(objectName);
    result->setAccessibleName(text);
    return result;
}

// Whatever the caller gave, cut to the rounded square; the picture view rounds its own corners
// with smooth edges, any other widget is clipped by a mask.
QWidget *roundedThumbnail(QWidget *thumbnail, QWidget *parent)
{
    const int side = DeleteMediaDialog::thumbnailSide;
    const int radius = DeleteMediaDialog::thumbnailRadius;
    // Without a thumbnail, a styled frame in the placeholder colour, rounded by its style sheet,
    // takes the thumbnail's place.
    if (!thumbnail) {
        auto *placeholder = new QFrame(parent);
        placeholder->setObjectName(QStringLiteral("thumbnailPlaceholder"));
        placeholder->setAttribute(Qt::WA_StyledBackground);
        placeholder->setStyleSheet(
            QStringLiteral("QFrame#thumbnailPlaceholder { background: %1; border-radius: %2px; }")
                .arg(AppThemeData::placeholderColor().name())
                .arg(radius));
        thumbnail = placeholder;
    } else if (auto *picture = qobject_cast<PictureView *>(thumbnail)) {
        picture->setCornerRadius(radius);
    } else {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
        // A mask has hard edges: the rounded path is flattened into a polygon, so these corners
        // are stepped at the pixel rather than smooth.
        thumbnail->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
    // Reparenting makes the dialog the owner of the caller's widget, which is then fixed to the
    // square's side.
    thumbnail->setParent(parent);
    thumbnail->setFixedSize(side, side);
    // Keeps any accessible name the caller already set.
    if (thumbnail->accessibleName().isEmpty())
        thumbnail->setAccessibleName(QStringLiteral("Image à supprimer"));
    return thumbnail;
}

} // namespace

DeleteMediaDialog::DeleteMediaDialog(QWidget *thumbnail, Deletion deletion, QWidget *parent)
    : ActionDialog(parent,
                   Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_deletion(std::move(deletion))
    , m_thumbnail(roundedThumbnail(thumbnail, this))
    , m_error(new ErrorLabel(errorText, this))
    , m_cancel(button(cancelText, QStringLiteral("cancelButton"), this))
    , m_delete(new BusyButton(deleteText, AppThemeData::errorColor(), this))
{
    setObjectName(QStringLiteral("deleteMediaDialog"));
    setWindowTitle(titleText);
    setAccessibleName(titleText);
    setAccessibleDescription(questionText);
    setModal(true);

    auto *heading = new DialogTitle(titleText, this);
    auto *question = plainLabel(questionText, QStringLiteral("deleteQuestion"), this);

    m_error->setObjectName(QStringLiteral("deleteErrorText"));
    m_error->setAccessibleName(errorText);
    // The message stays on one line, as the fixed-size layout below expects.
    m_error->setWordWrap(false);
    m_error->setAlignment(Qt::AlignHCenter);
    // Its place is kept, so that the dialog does not jump when the message appears.
    QSizePolicy keepPlace = m_error->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_error->setSizePolicy(keepPlace);

    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setStyleSheet(AppThemeData::destructiveButtonStyleSheet());

    // Cancel, not delete, is the default button.
    m_cancel->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &DeleteMediaDialog::reject);
    connect(m_delete, &QPushButton::clicked, this, &DeleteMediaDialog::confirm);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_delete);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(heading);
    column->addWidget(question);
    column->addWidget(m_thumbnail, 0, Qt::AlignHCenter);
    column->addWidget(m_error);
    column->addSpacing(4);
    column->addLayout(buttons);
    // Short texts on one line each; the dialog follows its content when the message comes and goes.
    column->setSizeConstraint(QLayout::SetFixedSize);
    m_cancel->setFocus();
}

QPushButton *DeleteMediaDialog::deleteButton() const
{
    return m_delete;
}

void DeleteMediaDialog::confirm()
{
    m_error->hide();
    // A missing deletion is replaced by a coroutine that finishes at once, so runAction always
    // receives a callable.
    runAction(m_delete, {m_cancel}, m_deletion ? m_deletion : Deletion([]() -> QCoro::Task<> { co_return; }),
              [this] {
                  m_error->show();
                  m_delete->setFocus();
              });
}
