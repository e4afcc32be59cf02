#include "features/media/domain/usecases/load_media_image_bytes_use_case.h"

#include "core/images/picture_loader.h"
#include "features/api_server/data/datasources/api_server_demo_data_source_impl.h"

LoadMediaImageBytesUseCase::LoadMediaImageBytesUseCase(std::shared_ptr<ApiServerDemoDataSourceImpl> demo,
                                                       std::shared_ptr<PictureLoader> pictures)
    : m_demo(std::move(demo))
    , m_pictures(std::move(pictures))
{}

bool LoadMediaImageBytesUseCase::isDemoUrl(const QString &url)
{
    return url.startsWith(QLatin1String("demo://"));
}

QCoro::Task<QByteArray> LoadMediaImageBytesUseCase::execute(QString url)
{
    if (isDemoUrl(url))
        co_return m_demo->bytesForUrl(url);
    auto fetching = m_pictures->bytes(url);
    co_return co_await std::move(fetching);
}

void LoadMediaImageBytesUseCase::evict(const QString &url)
{
    if (isDemoUrl(url))
        m_pictures->clearMemory();
    else
        m_pictures->evict(url);
}
