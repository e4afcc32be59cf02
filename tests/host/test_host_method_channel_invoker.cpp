/*
 * Tests HostMethodChannelInvoker, the QVariant-facing front of MethodChannelRegistry, against a
 * native echo channel registered in initTestCase. Each value is converted by
 * EncodableVariantConverter into an EncodableValue and back, then sent through the invoker and the
 * registry and compared with what is expected to return. The comparison uses sameVariant, which
 * also checks types, so widened or renamed types show up. Error and not-implemented replies, an
 * unknown channel and values the codec cannot carry are also covered.
 */
#include "core/utils/argument_error.h"
#include "host/encodable_variant_converter.h"
#include "host/host_method_channel_invoker.h"
#include "host/method_channel_registry.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"

#include <QDate>
#include <QTest>

using namespace Qt::StringLiterals;
using veltaro::plugin_api::EncodableBytes;
using veltaro::plugin_api::EncodableList;
using veltaro::plugin_api::EncodableMap;
using veltaro::plugin_api::EncodableValue;

namespace {

// A bare EncodableValue would make Qt probe std::variant's operator<, which its alternatives lack.
struct EncodedRow
{
    EncodableValue value;
};

// The test registers this channel and never loads a plug-in for it.
const QString echoChannel = u"veltaro/echo"_s;

// Same value and, all the way down, the same type: QVariant's == would take 7 for 7.0.
bool sameVariant(const QVariant &a, const QVariant &b)
{
    // A null and a non-null QVariant of the same type are told apart here before any value is
    // compared.
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull())
        return false;
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList(), y = b.toList();
        // Lists and maps are compared item by item through sameVariant, so a nested 7 against 7.0
        // still fails.
        return x.size() == y.size() && std::equal(x.cbegin(), x.cend(), y.cbegin(), sameVariant);
    }
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap(), y = b.toMap();
        // Map keys are compared first; since QVariantMap iterates in key order, the value walk
        // then pairs entries with matching keys.
        return x.keys() == y.keys() && std::equal(x.cbegin(), x.cend(), y.cbegin(), sameVariant);
    }
    return a == b;
}

} // namespace

Q_DECLARE_METATYPE(EncodedRow)

class TestHostMethodChannelInvoker : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    std::shared_ptr<MethodChannelRegistry> m_registry = std::make_shared<MethodChannelRegistry>(m_log);
    // The invoker shares the registry the native channel is added to.
    HostMethodChannelInvoker m_invoker{m_registry};

    ChannelReply invoke(const QString &method, const QVariant &argument)
    {
        return awaited(m_invoker.invoke(echoChannel, method, argument));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // "echo" sends the argument back, "fail" answers with an error, anything else is unknown.
        m_registry->addNative(
            echoChannel, [](QString method, MethodReply::Value argument) -> QCoro::Task<MethodReply> {
                if (method == u"echo"_s)
                    co_return MethodReply::success(std::move(argument));
                if (method == u"fail"_s)
                    co_return MethodReply::error(u"ocr_failed"_s, u"Lecture impossible"_s, 3);
                co_return MethodReply::notImplemented();
            });
    }

    void convertsBothWays_data()
    {
        QTest::addColumn<QVariant>("sent");
        QTest::addColumn<EncodedRow>("encoded");
        QTest::addColumn<QVariant>("received");
        // The explicit length keeps the embedded zero byte in the array.
        const QByteArray bytes("\x00\xff\x41", 3);
        QTest::newRow("null") << QVariant() << EncodedRow{} << QVariant();
        // A null QString goes out as an empty string and comes back as a non-null empty QString.
        QTest::newRow("empty text") << QVariant(QString()) << EncodedRow{""} << QVariant(u""_s);
        QTest::newRow("bool") << QVariant(true) << EncodedRow{true} << QVariant(true);
        // A plain int is widened: it travels as an integer and returns as qint64, not int.
        QTest::newRow("int") << QVariant(7) << EncodedRow{7} << QVariant(qint64(7));
        QTest::newRow("qint64") << QVariant(qint64(1) << 40) << EncodedRow{std::int64_t(1) << 40}
                                << QVariant(qint64(1) << 40);
        QTest::newRow("double") << QVariant(2.5) << EncodedRow{2.5} << QVariant(2.5);
        // Text is carried as UTF-8 bytes, so É is the two bytes shown.
        QTest::newRow("text") << QVariant(u"Élodie"_s) << EncodedRow{"\xC3\x89lodie"}
                              << QVariant(u"Élodie"_s);
        QTest::newRow("bytes") << QVariant(bytes) << EncodedRow{EncodableBytes{0, 255, 65}}
                               << QVariant(bytes);
        // A QStringList loses its own type and comes back as a QVariantList of strings.
        QTest::newRow("string list") << QVariant(QStringList{u"a"_s, u"b"_s})
                                     << EncodedRow{EncodableList{"a", "b"}}
                                     << QVariant(QVariantList{u"a"_s, u"b"_s});
        // A QVariantHash nested in a map is carried as a map and returns as a QVariantMap, while
        // the nested int 1 returns as qint64.
        QTest::newRow("nested")
            << QVariant(QVariantMap{{u"imagePaths"_s, QVariantList{u"x"_s, 1, QVariant()}},
                                    {u"options"_s, QVariantHash{{u"fast"_s, false}}}})
            << EncodedRow{EncodableMap{{"imagePaths", EncodableList{"x", 1, EncodableValue()}},
                                       {"options", EncodableMap{{"fast", false}}}}}
            << QVariant(QVariantMap{{u"imagePaths"_s, QVariantList{u"x"_s, qint64(1), QVariant()}},
                                    {u"options"_s, QVariantMap{{u"fast"_s, false}}}});
    }
    void convertsBothWays()
    {
        QFETCH(QVariant, sent);
        QFETCH(EncodedRow, encoded);
        QFETCH(QVariant, received);
        const EncodableValue value = EncodableVariantConverter::toEncodable(sent);
        // Text forms are compared first so a failure prints both values; the == check then guards
        // against text that hides a difference.
        QCOMPARE(QString::fromStdString(value.toText()), QString::fromStdString(encoded.value.toText()));
        QVERIFY(value == encoded.value);
        // Converts the expected encoding back by itself, apart from any channel call.
        QVERIFY(sameVariant(EncodableVariantConverter::toVariant(value), received));
        // The same values through the registry and back.
        const ChannelReply reply = invoke(u"echo"_s, sent);
        QVERIFY2(reply.isSuccess(), qPrintable(reply.toString()));
        QVERIFY2(sameVariant(reply.value(), received), qPrintable(reply.toString()));
    }

    void repliesOtherThanValues()
    {
        QCOMPARE(invoke(u"fail"_s, {}),
                 ChannelReply::error(u"ocr_failed"_s, u"Lecture impossible"_s, qint64(3)));
        QCOMPARE(invoke(u"ocrPdf"_s, {}), ChannelReply::notImplemented());
        // An unknown channel does not fail the task; the invoker resolves it to an error reply
        // with code unknown_channel.
        const auto unknown = awaitTask(m_invoker.invoke(u"veltaro/none"_s, u"echo"_s, {}));
        QVERIFY(unknown.succeeded());
        QVERIFY(unknown.value->isError());
        QCOMPARE(unknown.value->errorCode(), u"unknown_channel"_s);
    }

    void refusesValuesTheCodecCannotCarry()
    {
        for (const QVariant &argument :
             {QVariant(QDate(2026, 12, 15)),
              QVariant(QVariantMap{{u"when"_s, QVariantList{QDate(2026, 12, 15)}}})}) {
            const auto outcome = awaitTask(m_invoker.invoke(echoChannel, u"echo"_s, argument));
            // A QDate, even inside a list within a map, makes the invoke task itself fail with
            // ArgumentError rather than answer with a reply.
            QVERIFY(outcome.failureAs<ArgumentError>());
        }
    }
};

VELTARO_TEST_MAIN(TestHostMethodChannelInvoker)
#include "test_host_method_channel_invoker.moc"
