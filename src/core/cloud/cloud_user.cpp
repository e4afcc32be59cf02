/*
 * Formats the account for logs with its uid and email.
 */
#include "core/cloud/cloud_user.h"

QString CloudUser::toString() const
{
    return QStringLiteral("CloudUser(uid: %1, email: %2)").arg(uid, email);
}
