#pragma once

#include <QString>

// The six options of the cloud project.
struct CloudProjectOptions
{
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;

    // Without an API key and a project there is no cloud to talk to.
    bool isConfigured() const { return !apiKey.isEmpty() && !projectId.isEmpty(); }

    bool operator==(const CloudProjectOptions &) const = default;
    // The API key is not a secret in the strict sense, but it stays out of logs all the same.
    QString toString() const;
};
