/*
 * Checks that the device type follows the width of the window that holds a widget, tested at the
 * edges of each band: below 600 is mobile, 600 to 1199 is tablet, and 1200 and up is desktop.
 */
#include "core/services/platform_adaptation_service.h"
#include "support/isolated_user_folders.h"

#include <QWidget>

// Registers DeviceType so a QTest data column can hold it.
Q_DECLARE_METATYPE(DeviceType)

class TestPlatformAdaptationService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deviceTypeFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<DeviceType>("expected");
        QTest::newRow("599 is mobile") << 599 << DeviceType::mobile;
        QTest::newRow("600 is tablet") << 600 << DeviceType::tablet;
        QTest::newRow("1199 is tablet") << 1199 << DeviceType::tablet;
        QTest::newRow("1200 is desktop") << 1200 << DeviceType::desktop;
    }

    void deviceTypeFollowsTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(DeviceType, expected);
        QWidget window;
        window.resize(width, 400);
        // The service is asked about the child, not the window, so every row passes only if the
        // width comes from the enclosing window. The window owns the child and deletes it.
        auto *child = new QWidget(&window);
        const PlatformAdaptationService service;
        QCOMPARE(service.getDeviceType(child), expected);
        QCOMPARE(service.isTabletScreen(child), expected == DeviceType::tablet);
    }
};

VELTARO_TEST_MAIN(TestPlatformAdaptationService)
#include "test_platform_adaptation_service.moc"
