/*
 * Converts between QVariant and the codec's EncodableValue in both directions, recursing through
 * lists and maps. The two helpers in the anonymous namespace call back into toEncodable for each
 * element. toEncodable picks the alternative from the QVariant's type id and throws ArgumentError
 * for any type it does not list. toVariant dispatches on the variant's alternative and has a
 * branch for every one. A round trip narrows types: a QVariantHash comes back as a QVariantMap,
 * and every listed integer type comes back as qint64.
 */
#include "host/encodable_variant_converter.h"

#include "core/utils/argument_error.h"

#include <QVariantList>
#include <QVariantMap>

using veltaro::plugin_api::EncodableBytes;
using veltaro::plugin_api::EncodableList;
using veltaro::plugin_api::EncodableMap;

namespace {

// Reserves the full count first, so the list is built without regrowing. An element that cannot be
// converted throws out of the loop, and the partial list is dropped with it.
EncodableList listOf(const QVariantList &items)
{
    EncodableList list;
    list.reserve(std::size_t(items.size()));
    for (const QVariant &item : items)
        list.push_back(EncodableVariantConverter::toEncodable(item));
    return list;
}

// Templated so that QVariantMap and QVariantHash share one loop, since both iterators expose key()
// and value(). Keys land in a std::map, so a hash's iteration order is lost and entries come out
// sorted by key.
template <typename Map> EncodableMap mapOf(const Map &entries)
{
    EncodableMap map;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        map.emplace(it.key().toStdString(), EncodableVariantConverter::toEncodable(it.value()));
    return map;
}

} // namespace

MethodReply::Value EncodableVariantConverter::toEncodable(const QVariant &value)
{
    // A null QVariant becomes the codec's null, which toVariant turns back into a
    // default-constructed QVariant.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    // Every integer type listed here widens to int64. For example, a UShort holding 65535 becomes
    // int64 65535, and it returns from toVariant as a qint64.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return std::int64_t(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString().toStdString();
    // Copies the bytes one for one into the codec's vector of uint8_t.
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return EncodableBytes(bytes.cbegin(), bytes.cend());
    }
    case QMetaType::QVariantList:
    // toList() turns a QStringList into a QVariantList of QStrings, so each item then takes the
    // QString branch.
    case QMetaType::QStringList:
        return listOf(value.toList());
    case QMetaType::QVariantMap:
        return mapOf(value.toMap());
    case QMetaType::QVariantHash:
        return mapOf(value.toHash());
    default:
        break;
    }
    // Reached for every type id not handled above, such as a date. The message carries the type's
    // name so the caller can see what was refused.
    throw ArgumentError(QStringLiteral("a channel cannot carry a value of type %1")
                            .arg(QString::fromLatin1(value.typeName())));
}

QVariant EncodableVariantConverter::toVariant(const MethodReply::Value &value)
{
    return std::visit(
        [](const auto &item) -> QVariant {
            using T = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double>) {
                return item;
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return qint64(item);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return QString::fromStdString(item);
            } else if constexpr (std::is_same_v<T, EncodableBytes>) {
                return QByteArray(reinterpret_cast<const char *>(item.data()), qsizetype(item.size()));
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                QVariantList list;
                list.reserve(qsizetype(item.size()));
                for (const auto &element : item)
                    list.append(toVariant(element));
                return list;
            } else {
                QVariantMap map;
                for (const auto &[key, element] : item)
                    map.insert(QString::fromStdString(key), toVariant(element));
                return map;
            }
        },
        value.variant());
}
