#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>

class PictureLoader;

// The bytes of a picture by its address, through the picture loader that every picture view
// shares (demo addresses come from the demo sample in memory), so a picture shown once is not
// fetched again.
class LoadMediaImageBytesUseCase
{
public:
    explicit LoadMediaImageBytesUseCase(std::shared_ptr<PictureLoader> pictures);

    static bool isDemoUrl(const QString &url);

    QCoro::Task<QByteArray> execute(QString url);
    // After an edit: the next display fetches the new picture. Demo pictures are decoded from
    // memory, so the whole decoded cache goes.
    void evict(const QString &url);

private:
    std::shared_ptr<PictureLoader> m_pictures;
};
