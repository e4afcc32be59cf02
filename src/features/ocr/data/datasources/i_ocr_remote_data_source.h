#pragma once

#include "features/ocr/data/models/ocr_result_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Text recognition as the native service offers it. Failures are not thrown: they are logged and
// give no text or an empty list, as a picture without text would.
class IOcrRemoteDataSource
{
public:
    virtual ~IOcrRemoteDataSource() = default;

    virtual QCoro::Task<std::optional<QString>> getRawOcrText(QString imagePath) = 0;
    virtual QCoro::Task<QList<OcrResultModel>> getRawOcrTextForImages(QStringList imagePaths) = 0;
};
