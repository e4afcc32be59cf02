#pragma once

#include <QApplication>
#include <QTest>

#include <QTemporaryDir>

// Points HOME and every XDG per-user folder into a fresh temporary folder for the life of the
// object, so that a test never reads or writes the real user's data, settings or logs.
class IsolatedUserFolders
{
public:
    IsolatedUserFolders();
    QString path() const { return m_root.path(); }
    QString dataHome() const;

private:
    QTemporaryDir m_root;
};

// QTEST_MAIN with isolated per-user folders. Widgets tests run offscreen.
#define VELTARO_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        qputenv("QT_QPA_PLATFORM",                                                                           \
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));            \
        IsolatedUserFolders folders;                                                                         \
        QApplication app(argc, argv);                                                                        \
        app.setApplicationName(QStringLiteral("Veltaro"));                                                   \
        TestClass test;                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
