/*
 * Checks how the session host service chooses the gateway's host. An override trimmed of blanks
 * wins, while an absent, empty or blank override falls back to the host given at construction. The
 * base URL is http on port 5001 with a trailing slash, so relative routes resolve beneath it.
 */
#include "features/gateway/application/gateway_session_host_service.h"
#include "support/isolated_user_folders.h"

using namespace Qt::StringLiterals;

// QTest columns need a declared metatype, so the optional text can be a row value.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestGatewaySessionHostService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void effectiveHost_data()
    {
        QTest::addColumn<std::optional<QString>>("hostOverride");
        QTest::addColumn<QString>("host");
        QTest::newRow("no override: the deployment's host") << std::optional<QString>() << u"127.0.0.250"_s;
        QTest::newRow("override") << std::optional(u"127.0.0.207"_s) << u"127.0.0.207"_s;
        QTest::newRow("override with blanks around")
            << std::optional(u" 127.0.0.207\t"_s) << u"127.0.0.207"_s;
        QTest::newRow("blanks only: the deployment's host") << std::optional(u" \t "_s) << u"127.0.0.250"_s;
        // An empty text still counts as no override, as does a blank one.
        QTest::newRow("empty: the deployment's host") << std::optional(QString()) << u"127.0.0.250"_s;
    }

    void effectiveHost()
    {
        QFETCH(std::optional<QString>, hostOverride);
        QFETCH(QString, host);
        GatewaySessionHostService service(u"127.0.0.250"_s);
        service.setHostOverride(hostOverride);
        // The override is kept exactly as given, blanks included; only the effective host trims
        // it.
        QCOMPARE(service.hostOverride(), hostOverride);
        QCOMPARE(service.effectiveHost(), host);
        QCOMPARE(service.baseUrl().toString(), u"http://%1:5001/"_s.arg(host));
    }

    void routesGoUnderTheBaseUrl()
    {
        const GatewaySessionHostService service(u"127.0.0.250"_s);
        // The base URL's trailing slash is what makes a relative route append to it instead of
        // replacing its last segment.
        QCOMPARE(service.baseUrl().resolved(QUrl(u"gateway/info"_s)).toString(),
                 u"http://127.0.0.250:5001/gateway/info"_s);
    }
};

VELTARO_TEST_MAIN(TestGatewaySessionHostService)
#include "test_gateway_session_host_service.moc"
