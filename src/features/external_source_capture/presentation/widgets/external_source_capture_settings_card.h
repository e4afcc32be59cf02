#pragma once

#include "features/external_source_capture/domain/entities/capture_area_entity.h"
#include "features/external_source_capture/domain/entities/target_app_entity.h"
#include "features/external_source_capture/presentation/widgets/capture_card_pictures.h"

#include <QCoroTask>
#include <QFrame>

#include <memory>
#include <optional>

class CapturePreviewBox;
class ElidedLineLabel;
class HasScreenCapturePermissionUseCase;
class IExternalSourceCaptureRepository;
class ILogRepository;
class LoadCaptureAreaUseCase;
class LoadTargetAppUseCase;
class OpenScreenCaptureSettingsUseCase;
class QLabel;
class QPushButton;
class ScreenCapturePermissionPanel;

// The settings card of the external capture: which program is read, the last capture with the
// area drawn over it and the part of it the capture button reads, and "Configurer" to change it
// all. It reads everything from storage when it is made and again whenever the dialog closes.
class ExternalSourceCaptureSettingsCard final : public QFrame
{
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Passerelle logiciel externe");

    explicit ExternalSourceCaptureSettingsCard(QWidget *parent = nullptr);

    // Reads the stored configuration and its pictures again; a load still running is superseded.
    void reload();
    // Opens the configuration dialog and reloads once it is closed, however it was.
    QCoro::Task<> configure();

    bool hasPermission() const { return m_hasPermission; }
    const std::optional<CaptureAreaEntity> &area() const { return m_area; }
    const std::optional<TargetAppEntity> &target() const { return m_target; }
    const CaptureCardPictures &pictures() const { return m_pictures; }
    // "Zone : <x>%, <y>%\n Taille : <w>% × <h>%", one decimal; empty without an area.
    static QString areaToolTip(const std::optional<CaptureAreaEntity> &area);

Q_SIGNALS:
    // A load finished and the card shows its result.
    void loaded();

private:
    QCoro::Task<> load();
    QCoro::Task<> checkPermission();
    void redraw();

    const std::shared_ptr<HasScreenCapturePermissionUseCase> m_permission;
    const std::shared_ptr<OpenScreenCaptureSettingsUseCase> m_openSettings;
    const std::shared_ptr<LoadCaptureAreaUseCase> m_loadArea;
    const std::shared_ptr<LoadTargetAppUseCase> m_loadTarget;
    const std::shared_ptr<IExternalSourceCaptureRepository> m_repository;
    const std::shared_ptr<ILogRepository> m_log;

    bool m_hasPermission = true;
    std::optional<CaptureAreaEntity> m_area;
    std::optional<TargetAppEntity> m_target;
    CaptureCardPictures m_pictures;
    quint64 m_generation = 0;

    QPushButton *m_configure;
    QLabel *m_emptyText;
    QWidget *m_targetRow;
    ElidedLineLabel *m_targetName;
    CapturePreviewBox *m_preview;
    QLabel *m_cropHeading;
    CapturePreviewBox *m_crop;
    ScreenCapturePermissionPanel *m_permissionPanel;
};
