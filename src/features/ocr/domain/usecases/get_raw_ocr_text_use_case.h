#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class IOcrRepository;

// Everything recognised in one picture, one line per text line; none for no text or a failure.
class GetRawOcrTextUseCase
{
public:
    explicit GetRawOcrTextUseCase(std::shared_ptr<IOcrRepository> repository);

    QCoro::Task<std::optional<QString>> execute(QString imagePath) const;

private:
    const std::shared_ptr<IOcrRepository> m_repository;
};
