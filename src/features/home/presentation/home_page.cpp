/*
 * Builds the home screen as one column: the app bar, a padded patient list that takes the spare
 * height, and the bottom bar with the connectivity icons placed first. Opening a patient from the
 * list pushes that patient's detail page onto the root navigator.
 */
#include "features/home/presentation/home_page.h"

#include "core/di/service_locator.h"
#include "core/presentation/routes/navigator.h"
#include "core/state/state_scope.h"
#include "features/connectivity/presentation/connectivity_status_icons.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/home/presentation/widgets/home_app_bar.h"
#include "features/home/presentation/widgets/info_bottom_bar.h"
#include "features/patient/presentation/widgets/patient_list_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

HomePage::HomePage(const QString &userId, QWidget *parent)
    : QWidget(parent)
    , m_userId(userId)
    , m_appBar(new HomeAppBar(this))
    , m_patientList(new PatientListSection(*sl().get<StateScope>(), this))
    , m_bottomBar(new InfoBottomBar(this))
{
    setObjectName(QStringLiteral("HomePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_appBar);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 0);
    body->addWidget(m_patientList);
    // Stretch factor 1 gives the body all the remaining height and keeps both bars at their
    // natural size.
    column->addLayout(body, 1);
    column->addWidget(m_bottomBar);
    // Index 0 puts the connectivity icons ahead of everything the bottom bar's icon row already
    // holds.
    m_bottomBar->iconRow()->insertWidget(
        0,
        new ConnectivityStatusIcons(ConnectivityStatusIcons::Collaborators::fromLocator(sl()), m_bottomBar));

    connect(m_patientList, &PatientListSection::patientOpenRequested, this, [](const PatientEntity &patient) {
        // With no root navigator the open request is dropped without notice.
        if (Navigator *navigator = Navigator::root())
            navigator->push(new PatientDetailPage(patient));
    });
}
