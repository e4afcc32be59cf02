#pragma once

#include "features/external_source_capture/domain/entities/running_app_entity.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QSize>

#include <memory>
#include <optional>

class BusyButton;
class CaptureDrawingArea;
class CaptureWindowPngUseCase;
class IExternalSourceCaptureRepository;
class ILogRepository;
class ListRunningAppsUseCase;
class ProgressRing;
class QComboBox;
class QLabel;
class QToolButton;
class SaveCaptureAreaUseCase;
class SaveTargetAppUseCase;

// Chooses the program to read and the rectangle around the patient's name on a live capture of
// its window, and stores both with that capture as the settings card's preview. Closing it any
// other way than "Sauvegarder" changes nothing stored.
class ExternalSourceCaptureConfigDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit ExternalSourceCaptureConfigDialog(QWidget *parent = nullptr);

    const QList<RunningAppEntity> &runningApps() const { return m_apps; }
    const std::optional<RunningAppEntity> &chosen() const { return m_chosen; }
    const std::optional<QByteArray> &capturePng() const { return m_capturePng; }
    // 0 × 0 when the capture could not be decoded.
    QSize capturePixels() const { return m_capturePixels; }
    bool isBusy() const { return m_busy; }
    CaptureDrawingArea *drawingArea() const { return m_drawing; }

    // Chooses the program at `index` of the list and captures it.
    void choose(int index);
    // Captures the chosen program again.
    void refresh();
    void save();

Q_SIGNALS:
    void runningAppsListed();
    // A capture finished, whether it succeeded or not.
    void captureFinished();

private:
    QCoro::Task<> listRunningApps();
    QCoro::Task<> captureChosen();
    QCoro::Task<> saveChosen();
    void setBusy(bool busy);
    void updateControls();

    const std::shared_ptr<ListRunningAppsUseCase> m_listApps;
    const std::shared_ptr<CaptureWindowPngUseCase> m_captureWindow;
    const std::shared_ptr<SaveTargetAppUseCase> m_saveTarget;
    const std::shared_ptr<SaveCaptureAreaUseCase> m_saveArea;
    const std::shared_ptr<IExternalSourceCaptureRepository> m_repository;
    const std::shared_ptr<ILogRepository> m_log;

    QList<RunningAppEntity> m_apps;
    std::optional<RunningAppEntity> m_chosen;
    std::optional<QByteArray> m_capturePng;
    QSize m_capturePixels;
    bool m_busy = false;
    bool m_saving = false;
    bool m_captureAgain = false;

    QComboBox *m_appChoice;
    QToolButton *m_refresh;
    ProgressRing *m_busyRing;
    QLabel *m_instruction;
    CaptureDrawingArea *m_drawing;
    QLabel *m_noCapture;
    BusyButton *m_save;
};
