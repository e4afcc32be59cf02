#pragma once

#include "host/method_reply.h"

#include <QVariant>

// Turns the values a feature passes (QVariant) into the host codec's values and back, so that a
// feature never needs the codec. Every codec type has one QVariant type: integers come back as
// qint64, lists as QVariantList, maps as QVariantMap.
class EncodableVariantConverter
{
public:
    // Throws ArgumentError for a type the codec cannot carry (a date, a map key that is not text…).
    static MethodReply::Value toEncodable(const QVariant &value);
    static QVariant toVariant(const MethodReply::Value &value);
};
