#include "core/di/service_locator.h"
#include "support/isolated_user_folders.h"

class TestServiceLocator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

VELTARO_TEST_MAIN(TestServiceLocator)
#include "test_service_locator.moc"
