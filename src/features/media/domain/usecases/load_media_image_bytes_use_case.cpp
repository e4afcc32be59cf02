/*
 * Forwards byte loads and cache evictions to the shared picture loader; after an edit, a demo
 * address clears the loader's whole memory cache, while any other address drops only its own
 * entry.
 */
#include "features/media/domain/usecases/load_media_image_bytes_use_case.h"

#include "core/images/picture_loader.h"

LoadMediaImageBytesUseCase::LoadMediaImageBytesUseCase(std::shared_ptr<PictureLoader> pictures)
    : m_pictures(std::move(pictures))
{}

bool LoadMediaImageBytesUseCase::isDemoUrl(const QString &url)
{
    return PictureLoader::isDemoUrl(url);
}

QCoro::Task<QByteArray> LoadMediaImageBytesUseCase::execute(QString url)
{
    co_return co_await m_pictures->bytes(url);
}

void LoadMediaImageBytesUseCase::evict(const QString &url)
{
    if (isDemoUrl(url))
        m_pictures->clearMemory();
    else
        m_pictures->evict(url);
}
