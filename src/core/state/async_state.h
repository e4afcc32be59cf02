#pragma once

#include "core/utils/stack_trace.h"

#include <exception>
#include <optional>
#include <utility>

// The state of something loaded asynchronously: loading, data, or the error of the last load
// with where it happened.
template <typename T> class AsyncState
{
public:
    enum class Kind
    {
        loading,
        data,
        error
    };

    static AsyncState loading() { return AsyncState(Kind::loading); }
    static AsyncState data(T value)
    {
        AsyncState state(Kind::data);
        state.m_value = std::move(value);
        return state;
    }
    static AsyncState error(std::exception_ptr error, StackTrace stack = {})
    {
        AsyncState state(Kind::error);
        state.m_error = std::move(error);
        state.m_stack = std::move(stack);
        return state;
    }

    Kind kind() const { return m_kind; }
    bool isLoading() const { return m_kind == Kind::loading; }
    bool hasData() const { return m_kind == Kind::data; }
    bool hasError() const { return m_kind == Kind::error; }

    // Only meaningful with data.
    const T &value() const { return *m_value; }
    // The value with data, else the given fallback.
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    const std::exception_ptr &error() const { return m_error; }
    const StackTrace &stackTrace() const { return m_stack; }

    bool operator==(const AsyncState &) const = default;

private:
    explicit AsyncState(Kind kind)
        : m_kind(kind)
    {}

    Kind m_kind;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    StackTrace m_stack;
};
