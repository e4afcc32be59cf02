#pragma once

#include "features/ocr/domain/entities/ocr_result_entity.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class IOcrRepository;

// The name hints read on pictures: the lines of recognised text that may be a patient's name.
// Never fails towards its caller: a failure is written to the console and reads as no hint.
class CleanOcrTextForPatientNameUseCase
{
public:
    explicit CleanOcrTextForPatientNameUseCase(std::shared_ptr<IOcrRepository> repository);

    QCoro::Task<std::optional<QString>> execute(QString imagePath) const;
    // One entry per recognised picture, in order, its text replaced by the hint (none when no
    // line survives). A whole folder's pictures go in one call to the recognition service.
    QCoro::Task<QList<OcrResultEntity>> executeBatch(QStringList imagePaths) const;

private:
    const std::shared_ptr<IOcrRepository> m_repository;
};
