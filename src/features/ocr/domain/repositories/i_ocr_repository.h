#pragma once

#include "features/ocr/domain/entities/ocr_result_entity.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Text recognition of picture files. No text, and an empty list, also stand for a failure, which
// the layer below has already logged.
class IOcrRepository
{
public:
    virtual ~IOcrRepository() = default;

    virtual QCoro::Task<std::optional<QString>> getRawOcrText(QString imagePath) = 0;
    // One result per path, in the order given.
    virtual QCoro::Task<QList<OcrResultEntity>> getRawOcrTextForImages(QStringList imagePaths) = 0;
};
