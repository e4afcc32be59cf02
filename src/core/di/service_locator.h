#pragma once

#include "core/di/programming_error.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>

// The process-wide service registry. Each type (optionally with an instance name) maps to a
// builder and a lifetime: a lazy singleton is built at its first lookup and kept, a factory
// builds anew at every lookup, and an object made during start-up is kept as it was given.
// Everything runs on the UI thread, so lookups take no lock.
class ServiceLocator
{
public:
    template <typename T> using Builder = std::function<std::shared_ptr<T>(ServiceLocator &)>;

    template <typename T> void registerLazySingleton(Builder<T> builder, const QString &name = {})
    {
        put(key<T>(name), Registration{Lifetime::LazySingleton, erase(std::move(builder)), {}});
    }

    template <typename T> void registerFactory(Builder<T> builder, const QString &name = {})
    {
        put(key<T>(name), Registration{Lifetime::Factory, erase(std::move(builder)), {}});
    }

    // For objects whose (possibly asynchronous) creation was completed during start-up.
    template <typename T> void registerSingleton(std::shared_ptr<T> instance, const QString &name = {})
    {
        put(key<T>(name), Registration{Lifetime::LazySingleton, {}, std::move(instance)});
        m_buildOrder.push_back(key<T>(name));
    }

    template <typename T> std::shared_ptr<T> get(const QString &name = {})
    {
        return std::static_pointer_cast<T>(resolve(key<T>(name)));
    }

    template <typename T> bool isRegistered(const QString &name = {}) const
    {
        return m_registrations.contains(key<T>(name));
    }

    template <typename T> void unregister(const QString &name = {}) { m_registrations.erase(key<T>(name)); }

    // Drops every registration and the singletons it holds, newest first.
    void reset();

    ~ServiceLocator();

private:
    enum class Lifetime
    {
        LazySingleton,
        Factory
    };
    using Key = std::pair<std::type_index, QString>;
    using ErasedBuilder = std::function<std::shared_ptr<void>(ServiceLocator &)>;

    struct Registration
    {
        Lifetime lifetime;
        ErasedBuilder builder;
        std::shared_ptr<void> instance;
        bool building = false;
    };

    template <typename T> static Key key(const QString &name) { return {std::type_index(typeid(T)), name}; }

    template <typename T> static ErasedBuilder erase(Builder<T> builder)
    {
        return [builder = std::move(builder)](ServiceLocator &locator) -> std::shared_ptr<void> {
            return builder(locator);
        };
    }

    void put(const Key &key, Registration registration);
    std::shared_ptr<void> resolve(const Key &key);
    static std::string describe(const Key &key);

    std::map<Key, Registration> m_registrations;
    std::vector<Key> m_buildOrder;
};

// The one registry of the process.
ServiceLocator &sl();
