#pragma once

#include "features/media/domain/entities/media_entity.h"
#include "features/media/presentation/services/comparison_export_format.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class ComparisonImageWidget;
class QLabel;
class QToolButton;

// The pictures of the comparison tray side by side on black, each zoomed and retouched on its
// own, with a short note under them; the whole page is what is copied or exported. Closing it
// forgets the note and the retouches; the tray stays as it was.
class MediaComparisonPage final : public QWidget
{
    Q_OBJECT
public:
    static inline const QString copiedText = QStringLiteral("Copié dans le presse-papier");
    static inline const QString exportedText = QStringLiteral("Fichier exporté");
    static inline const QString logoPath = QStringLiteral(":/assets/icons/logo-transparent.png");

    MediaComparisonPage(PatientEntity patient, QList<MediaEntity> medias, QWidget *parent = nullptr);

    const QList<ComparisonImageWidget *> &pictures() const { return m_pictures; }
    QToolButton *action(const QString &text) const;
    QWidget *topBar() const { return m_topBar; }
    QLabel *noteLabel() const { return m_note; }
    const QString &note() const { return m_noteText; }
    void setNote(const QString &note);
    bool isCapturing() const { return m_capturing; }

    QCoro::Task<> editNote();
    QCoro::Task<> copy();
    QCoro::Task<> exportToFile(ComparisonExportFormat format);

private:
    QWidget *buildTopBar();
    QWidget *buildBody(const QList<MediaEntity> &medias);
    QWidget *buildBottomBar();
    QCoro::Task<> chooseExport();
    // The capturing look for one redraw, then the page as `render` makes it.
    template <typename Rendered> QCoro::Task<Rendered> capture(std::function<Rendered(QWidget *)> render);
    void setCapturing(bool capturing);
    void close();

    PatientEntity m_patient;
    QList<ComparisonImageWidget *> m_pictures;
    QList<QToolButton *> m_actions;
    QWidget *m_topBar;
    QLabel *m_note;
    QString m_noteText;
    bool m_capturing = false;
};
