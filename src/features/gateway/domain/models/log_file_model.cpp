/*
 * Maps a gateway log file. Its date goes through IsoDateTime in both directions: parsed on the way
 * in, written as text on the way out.
 */
#include "features/gateway/domain/models/log_file_model.h"

#include "core/utils/iso_date_time.h"
#include "core/utils/json_reader.h"

LogFileModel LogFileModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("LogFileModel"));
    return {
        .fileName = reader.requireString(QStringLiteral("fileName")),
        .content = reader.requireString(QStringLiteral("content")),
        .lastModified = IsoDateTime::parse(reader.requireString(QStringLiteral("lastModified"))),
    };
}

QJsonObject LogFileModel::toJson() const
{
    return {
        {QStringLiteral("fileName"), fileName},
        {QStringLiteral("content"), content},
        {QStringLiteral("lastModified"), IsoDateTime::toText(lastModified)},
    };
}
