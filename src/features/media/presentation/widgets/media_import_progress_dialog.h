#pragma once

#include "core/presentation/widgets/unclosable_dialog.h"
#include "features/media/domain/entities/media_import_result.h"
#include "features/media/domain/entities/picked_media_file.h"
#include "features/media/presentation/controllers/media_file_importer.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class MediaController;
class MediaImportProgressWidget;
class QPushButton;
class StateScope;

// The modal dialog over an import of local files. Neither Escape, nor the window's close button,
// nor a click outside closes it; "Annuler" asks the import to stop after the file in hand, and the
// dialog closes when the import has ended.
class MediaImportProgressDialog final : public UnclosableDialog
{
    Q_OBJECT
public:
    // An import that reports its progress and looks at the stop request between files.
    using Import =
        std::function<QCoro::Task<MediaImportResult>(MediaFileImporter::Progress, std::stop_token)>;

    static inline const QString title = QStringLiteral("Import des médias...");
    static inline const QString preparingText = QStringLiteral("Préparation de l'import...");
    static inline const QString cancelText = QStringLiteral("Annuler");

    explicit MediaImportProgressDialog(QWidget *parent);

    // Runs `import` under the dialog (over `context`'s window while it lives); its result, or none
    // when the import failed as a whole.
    static QCoro::Task<std::optional<MediaImportResult>> run(QWidget *context, Import import);
    // The picked files imported to the patient.
    static QCoro::Task<std::optional<MediaImportResult>> show(QWidget *context, QList<PickedMediaFile> files,
                                                              std::shared_ptr<MediaController> controller,
                                                              PatientEntity patient, StateScope &scope,
                                                              QString userId);
    // "Importer des médias" of the patient page: pick, import, then tell.
    static QCoro::Task<> showImportFlow(QWidget *context, PatientEntity patient, StateScope &scope);

    MediaImportProgressWidget *progressWidget() const { return m_progress; }
    QPushButton *cancelButton() const { return m_cancel; }
    void showProgress(int current, int total, const std::optional<QString> &fileName);
    std::stop_token stopToken() const { return m_stop.get_token(); }

private:
    MediaImportProgressWidget *m_progress;
    QPushButton *m_cancel;
    std::stop_source m_stop;
};
