#pragma once

#include "core/presentation/helpers/error_text_sources.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class HttpBadResponse;
class HttpFailure;

// Turns any failure into the French text shown to the user: the features' own texts first, then
// the texts of HTTP failures. With the user setting "showHttpErrorDetails" on, HTTP failures carry
// a block of technical details (credential headers masked as in the log files).
//
// On a screen: `ErrorDisplayHelper().getErrorMessage(error)`.
class ErrorDisplayHelper
{
public:
    using DetailsSwitch = ErrorTextSources::DetailsSwitch;
    using Sources = QList<ErrorTextSources::Source>;

    // The sources and the details switch of the registry's ErrorTextSources, read at every call
    // (none and off before the registry has one).
    ErrorDisplayHelper();
    // These sources; details follow this switch, read at every call.
    ErrorDisplayHelper(Sources sources, DetailsSwitch showHttpErrorDetails);

    QString getErrorMessage(const std::exception &error) const;

private:
    Sources sources() const;
    std::optional<QString> sourceText(const std::exception &error) const;
    std::optional<QString> bodySourceText(const QJsonObject &body) const;
    bool showsDetails() const;
    QString failureMessage(const HttpFailure &failure) const;
    QString unknownFailureMessage(const HttpFailure &failure) const;
    QString badResponseMessage(const HttpFailure &failure) const;
    // Empty with the details off; else a line break and the lines of the block.
    QString debugBlock(const HttpFailure &failure) const;

    std::optional<Sources> m_sources; // none: the registry's, at every call
    DetailsSwitch m_showHttpErrorDetails;
};
