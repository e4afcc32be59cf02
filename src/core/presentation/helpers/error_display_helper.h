#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class HttpBadResponse;
class HttpFailure;
class UserSettingsNotifier;

// Turns any failure into the French text shown to the user. With the user setting
// "showHttpErrorDetails" on, HTTP failures carry a block of technical details (credential
// headers masked as in the log files).
//
// On a screen: `ErrorDisplayHelper().getErrorMessage(error)`.
class ErrorDisplayHelper
{
public:
    using DetailsSwitch = std::function<bool()>;

    // Details follow the registry's UserSettingsNotifier, read at every call (off without one).
    ErrorDisplayHelper();
    // Details follow this switch, read at every call.
    explicit ErrorDisplayHelper(DetailsSwitch showHttpErrorDetails);
    explicit ErrorDisplayHelper(std::shared_ptr<const UserSettingsNotifier> settings);

    QString getErrorMessage(const std::exception &error) const;

    // The switch as the registry's UserSettingsNotifier has it; off when there is none yet.
    static bool registryShowsHttpErrorDetails();

private:
    QString serverCodeMessage(const QString &code, const QString &serverMessage) const;
    QString failureMessage(const HttpFailure &failure) const;
    QString unknownFailureMessage(const HttpFailure &failure) const;
    QString badResponseMessage(const HttpFailure &failure) const;
    // Empty with the details off; else a line break and the lines of the block.
    QString debugBlock(const HttpFailure &failure) const;

    DetailsSwitch m_showHttpErrorDetails;
};
