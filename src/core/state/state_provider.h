#pragma once

#include <QString>

#include <functional>
#include <memory>

// How a state holder of the root scope is made. A provider is a constant that names the holder
// and builds it on its first read; a family provider builds one holder per key (a patient id…).
// Session-bound holders are discarded at logout and built afresh at the next read. An
// auto-disposed holder lives only while someone (a screen) keeps what the read returned: once the
// last reference goes, the next read builds a fresh one.
template <typename T> struct StateProvider
{
    QString name;
    std::function<std::shared_ptr<T>(const QString &key)> create;
    bool sessionBound = true;
    bool autoDispose = false;
};
