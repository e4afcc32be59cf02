#pragma once

#include "core/state/state_holder.h"

#include <utility>

// A holder of one plain value (the current patient, a filter text, a scroll request…).
// Setting an equal value is not a change.
template <typename T> class ValueStateHolder final : public StateHolder
{
public:
    explicit ValueStateHolder(T initial = T())
        : m_value(std::move(initial))
    {}

    const T &value() const { return m_value; }

    void set(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        Q_EMIT changed();
    }

private:
    T m_value;
};
