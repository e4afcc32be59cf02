#pragma once

#include "core/presentation/widgets/action_dialog.h"
#include "core/presentation/widgets/error_label.h"

class BusyButton;

class QLabel;
class QPushButton;

// Asks before a picture is deleted and runs the deletion itself, so that a failure can be read
// next to the picture and tried again. Accepted once deleted; rejected by "Annuler", Escape or the
// window's close button, none of which work while the deletion runs.
class DeleteMediaDialog final : public ActionDialog
{
    Q_OBJECT
public:
    using Deletion = Action;

    static constexpr int thumbnailSide = 150;
    static constexpr int thumbnailRadius = 12;
    static inline const QString errorText =
        QStringLiteral("Une erreur est survenue lors de la suppression de l'image");

    // Takes `thumbnail` over (a light grey square when null) and shows it in a rounded square.
    DeleteMediaDialog(QWidget *thumbnail, Deletion deletion, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *deleteButton() const;
    QLabel *errorLabel() const { return m_error; }
    QWidget *thumbnail() const { return m_thumbnail; }

private:
    void confirm();

    Deletion m_deletion;
    QWidget *m_thumbnail;
    ErrorLabel *m_error;
    QPushButton *m_cancel;
    BusyButton *m_delete;
};
