/*
 * Builds the not-configured error from one message pattern. Ready-made variants cover a missing
 * project, storage bucket or functions address, each naming the deployment variables that supply
 * it.
 */
#include "core/cloud/cloud_not_configured_exception.h"

// The argument is inserted before a closing full stop, so it should not end with one itself.
CloudNotConfiguredException::CloudNotConfiguredException(const QString &missing)
    : AppException(QStringLiteral("The cloud project is not configured: %1.").arg(missing))
{}

CloudNotConfiguredException CloudNotConfiguredException::noProject()
{
    return CloudNotConfiguredException(
        QStringLiteral("no API key or project id (VELTARO_FIREBASE_API_KEY, VELTARO_FIREBASE_PROJECT_ID)"));
}

CloudNotConfiguredException CloudNotConfiguredException::noStorageBucket()
{
    return CloudNotConfiguredException(QStringLiteral("no storage bucket (VELTARO_FIREBASE_STORAGE_BUCKET)"));
}

CloudNotConfiguredException CloudNotConfiguredException::noFunctionsBaseUrl()
{
    return CloudNotConfiguredException(
        QStringLiteral("no cloud functions base address (VELTARO_FUNCTIONS_BASE_URL)"));
}

QString CloudNotConfiguredException::toString() const
{
    return QStringLiteral("CloudNotConfiguredException: ") + message();
}
