#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <functional>

class ProgressRing;
class QLabel;
class QPushButton;

// Asks before a picture is deleted and runs the deletion itself, so that a failure can be read
// next to the picture and tried again. Accepted once deleted; rejected by "Annuler", Escape or the
// window's close button, none of which work while the deletion runs.
class DeleteMediaDialog final : public QDialog
{
    Q_OBJECT
public:
    using Deletion = std::function<QCoro::Task<>()>;

    static constexpr int thumbnailSide = 150;
    static constexpr int thumbnailRadius = 12;
    static inline const QString errorText =
        QStringLiteral("Une erreur est survenue lors de la suppression de l'image");

    // Takes `thumbnail` over (a light grey square when null) and shows it in a rounded square.
    DeleteMediaDialog(QWidget *thumbnail, Deletion deletion, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *deleteButton() const { return m_delete; }
    QLabel *errorLabel() const { return m_error; }
    QWidget *thumbnail() const { return m_thumbnail; }

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void confirm();
    void setBusy(bool busy);
    void finishDeletion(bool deleted);
    static QCoro::Task<> runDeletion(QPointer<DeleteMediaDialog> self, Deletion deletion);

    Deletion m_deletion;
    QWidget *m_thumbnail;
    QLabel *m_error;
    QPushButton *m_cancel;
    QPushButton *m_delete;
    ProgressRing *m_ring;
    bool m_busy = false;
};
