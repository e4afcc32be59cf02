/*
 * Exercises StateScope, which builds a holder for each provider and key on first read and hands
 * back the same shared holder on later reads. Session-bound holders are dropped by discardSession
 * while application holders survive. Auto-disposed holders go once no outside pointer keeps them.
 * Built counts factory calls, so each test can tell a shared holder from a rebuilt one.
 */
#include "core/state/state_scope.h"
#include "core/state/value_state_holder.h"
#include "support/isolated_user_folders.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using TextHolder = ValueStateHolder<QString>;

// Counts calls to a provider's factory.
struct Built
{
    int count = 0;
};

// Makes a provider whose factory seeds each holder with the key it was built for, so the holder's
// value shows which key built it.
StateProvider<TextHolder> provider(const QString &name, Built &built, bool sessionBound)
{
    return {name,
            [&built](const QString &key) {
                ++built.count;
                return std::make_shared<TextHolder>(key);
            },
            sessionBound};
}

} // namespace

class TestStateScope : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void holderIsBuiltOnceAndSharedByKey()
    {
        StateScope scope;
        Built built;
        const auto family = provider(QStringLiteral("family"), built, true);
        // Two reads of "p1" must give the same pointer, while "p2" builds a second holder.
        const auto first = scope.read(family, QStringLiteral("p1"));
        QCOMPARE(scope.read(family, QStringLiteral("p1")), first);
        const auto second = scope.read(family, QStringLiteral("p2"));
        QVERIFY(second != first);
        QCOMPARE(second->value(), "p2");
        QCOMPARE(built.count, 2);
        // peek only looks: it returns null for a key never built and does not call the factory.
        QVERIFY(!scope.peek(family, QStringLiteral("p3")));
        QCOMPARE(built.count, 2);
    }

    void discardingTheSessionKeepsOnlyApplicationHolders()
    {
        StateScope scope;
        Built sessionBuilt;
        Built appBuilt;
        const auto session = provider(QStringLiteral("session"), sessionBuilt, true);
        const auto application = provider(QStringLiteral("application"), appBuilt, false);
        // These reads pass no key; the rebuilt session holder below holds an empty text.
        const auto before = scope.read(session);
        const auto kept = scope.read(application);
        before->set(QStringLiteral("changed"));

        QSignalSpy discarded(&scope, &StateScope::sessionDiscarded);
        scope.discardSession();
        QCOMPARE(discarded.count(), 1);
        QCOMPARE(scope.read(application), kept);
        const auto after = scope.read(session);
        // The session holder is rebuilt after the discard; the old one keeps "changed" but is no
        // longer in the scope.
        QVERIFY(after != before);
        QCOMPARE(after->value(), QString());
        QCOMPARE(sessionBuilt.count, 2);
        QCOMPARE(appBuilt.count, 1);
    }

    void autoDisposedHolderLivesWhileWatched()
    {
        StateScope scope;
        Built built;
        StateProvider<TextHolder> pending = provider(QStringLiteral("pending"), built, true);
        pending.autoDispose = true;
        auto watched = scope.read(pending, QStringLiteral("p1"));
        watched->set(QStringLiteral("seen"));
        // While watched holds the pointer, both read and peek return that same holder.
        QCOMPARE(scope.read(pending, QStringLiteral("p1")), watched);
        QCOMPARE(scope.peek(pending, QStringLiteral("p1")), watched);

        // The last watcher gone, the holder goes: the next read starts afresh.
        watched.reset();
        // Releasing the last outside reference removes the entry. peek then finds nothing, and the
        // next read rebuilds a holder with the key's value instead of "seen".
        QVERIFY(!scope.peek(pending, QStringLiteral("p1")));
        QCOMPARE(scope.read(pending, QStringLiteral("p1"))->value(), "p1");
        QCOMPARE(built.count, 2);
        scope.discardSession();
        // The holder read above was released at once, so after the discard the scope holds no
        // entries.
        QCOMPARE(scope.size(), std::size_t(0));
    }

    void equalValueIsNoChange()
    {
        TextHolder holder(QStringLiteral("a"));
        QSignalSpy changed(&holder, &StateHolder::changed);
        // Setting an equal value emits no changed signal; only the change to "b" counts.
        holder.set(QStringLiteral("a"));
        holder.set(QStringLiteral("b"));
        QCOMPARE(changed.count(), 1);
    }
};

VELTARO_TEST_MAIN(TestStateScope)
#include "test_state_scope.moc"
