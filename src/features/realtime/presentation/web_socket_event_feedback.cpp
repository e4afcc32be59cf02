/*
 * Shows other workstations' changes on the root navigator's current page. Notices become
 * snackbars, and only five pass within any one second. The deletion dialog opens over the page's
 * window, after which the navigator returns to its first page. Icons are painted per symbol at two
 * pixel ratios, and a notice carrying a patient gets a "Voir le patient" action that pushes that
 * patient's detail page.
 */
#include "features/realtime/presentation/web_socket_event_feedback.h"

#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/helpers/dialog_awaiter.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/app_icons.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/realtime/presentation/dialogs/patient_deleted_dialog.h"

#include <QPainter>
#include <QPointer>

namespace {

const QString openPatientLabel = QStringLiteral("Voir le patient");
const QColor blue(0x22, 0x74, 0xB5);
const QColor red(0xF4, 0x43, 0x36);
const QColor discGrey(0xE0, 0xE0, 0xE0);

// The patient is copied into the closure, so the action still works after the notice is gone; the
// navigator is looked up only when the button is pressed, and nothing happens without one.
std::function<void()> openPatient(const PatientEntity &patient)
{
    return [patient] {
        if (Navigator *root = Navigator::root())
            root->push(new PatientDetailPage(patient));
    };
}

} // namespace

WebSocketEventFeedback::WebSocketEventFeedback()
{
    m_clock.start();
}

// One-second sliding window: entries 1000 ms old or more are dropped, then a notice passes only
// while fewer than maxNoticesPerSecond remain. With notices at 0, 100, 200, 300 and 400 ms, one at
// 500 ms is refused; one at 1000 ms drops the 0 ms entry and passes. Refused notices are not
// recorded.
bool WebSocketEventFeedback::admitNotice()
{
    const qint64 now = m_clock.elapsed();
    while (!m_recentNotices.empty() && now - m_recentNotices.front() >= 1000)
        m_recentNotices.pop_front();
    if (int(m_recentNotices.size()) >= maxNoticesPerSecond)
        return false;
    m_recentNotices.push_back(now);
    return true;
}

// Null without a root navigator; every show method then shows nothing.
QWidget *WebSocketEventFeedback::context()
{
    Navigator *root = Navigator::root();
    return root ? root->currentPage() : nullptr;
}

// A 48-unit grey disc with the 24-unit glyph centred at an inset of 12, drawn once at ratio 1 and
// once at ratio 2 (96 by 96 device pixels). Any symbol other than the first three maps to
// hideImage.
QIcon WebSocketEventFeedback::symbolIcon(Symbol symbol)
{
    constexpr int disc = 48;
    constexpr int glyph = 24;
    const bool gone = symbol == Symbol::patientDeleted || symbol == Symbol::pictureDeleted;
    const AppIcons::Name name = symbol == Symbol::patientAdded     ? AppIcons::personAdd
                                : symbol == Symbol::patientEdited  ? AppIcons::edit
                                : symbol == Symbol::patientDeleted ? AppIcons::personOff
                                                                   : AppIcons::hideImage;
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        // The size is in device pixels; setting the ratio lets the painter keep working in 48
        // logical units.
        QPixmap pixmap(QSize(disc, disc) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(discGrey);
        painter.drawEllipse(QRectF(0, 0, disc, disc));
        const int inset = (disc - glyph) / 2;
        painter.drawPixmap(QRect(inset, inset, glyph, glyph),
                           AppIcons::pixmap(name, glyph, gone ? red : blue, ratio));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void WebSocketEventFeedback::showNotice(const Notice &notice)
{
    QWidget *const on = context();
    // The page is checked first, so a notice that cannot be shown never uses up the quota.
    if (!on || !admitNotice())
        return;
    SnackbarController::MessageOptions options{.subMessage = notice.subMessage,
                                               .icon = symbolIcon(notice.symbol)};
    if (notice.patientToOpen) {
        options.actionLabel = openPatientLabel;
        options.onActionPressed = openPatient(*notice.patientToOpen);
    }
    SnackbarController::showMessageSnackbar(on, notice.title, options);
}

void WebSocketEventFeedback::showThumbnailNotice(const ThumbnailNotice &notice)
{
    QWidget *const on = context();
    if (!on || !admitNotice())
        return;
    SnackbarController::ThumbnailOptions options;
    if (notice.patientToOpen) {
        options.actionLabel = openPatientLabel;
        options.onActionPressed = openPatient(*notice.patientToOpen);
    }
    SnackbarController::showMessageSnackbarWithThumbnail(on, notice.title, notice.subMessage,
                                                         notice.thumbnailUrl, options);
}

QCoro::Task<> WebSocketEventFeedback::showPatientDeletedDialog()
{
    QWidget *const on = context();
    // With no page, this returns at once and the navigator is not reset.
    if (!on)
        co_return;
    // The window outlives the page under the dialog, which the way back deletes.
    const QPointer<PatientDeletedDialog> dialog = new PatientDeletedDialog(on->window());
    co_await DialogAwaiter::open(dialog);
    if (dialog)
        dialog->deleteLater();
    // However the dialog was closed, the patient is gone: back to the list.
    if (Navigator *root = Navigator::root())
        root->popToFirst();
}
