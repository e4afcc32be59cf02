#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>

class ApiServerDemoDataSourceImpl;
class PictureLoader;

// The bytes of a picture by its address: demo addresses from the demo sample in memory, the
// others through the picture file cache that every picture view shares, so a picture shown once
// is not fetched again.
class LoadMediaImageBytesUseCase
{
public:
    LoadMediaImageBytesUseCase(std::shared_ptr<ApiServerDemoDataSourceImpl> demo,
                               std::shared_ptr<PictureLoader> pictures);

    static bool isDemoUrl(const QString &url);

    QCoro::Task<QByteArray> execute(QString url);
    // After an edit: the next display fetches the new picture. Demo pictures are decoded from
    // memory, so the whole decoded cache goes.
    void evict(const QString &url);

private:
    std::shared_ptr<ApiServerDemoDataSourceImpl> m_demo;
    std::shared_ptr<PictureLoader> m_pictures;
};
