/*
 * Builds one notifier per patient id from the service locator's use cases and starts its first
 * load at creation, so the list begins loading as soon as it is first read.
 */
#include "features/media/application/providers/media_list_notifier_provider.h"

#include "core/di/service_locator.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/domain/usecases/get_medias_use_case.h"

const StateProvider<MediaListNotifier> &mediaListNotifierProvider()
{
    static const StateProvider<MediaListNotifier> provider{
        QStringLiteral("mediaList"), [](const QString &patientId) {
            auto notifier = std::make_shared<MediaListNotifier>(sl().get<GetCurrentIdUseCase>(),
                                                                sl().get<GetMediasUseCase>(), patientId);
            notifier->startFirstLoad();
            return notifier;
        }};
    return provider;
}
