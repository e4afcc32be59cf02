#pragma once

#include "core/presentation/helpers/i_error_text_source.h"

#include <QList>

#include <functional>
#include <memory>

// What the error display of every screen reads from the registry: the features' own texts, added
// as each feature registers, and the switch for the technical details of HTTP failures.
class ErrorTextSources
{
public:
    using Source = std::shared_ptr<const IErrorTextSource>;
    using DetailsSwitch = std::function<bool()>;

    void add(Source source) { m_sources.append(std::move(source)); }
    const QList<Source> &sources() const { return m_sources; }

    void setDetailsSwitch(DetailsSwitch showHttpErrorDetails) { m_details = std::move(showHttpErrorDetails); }
    // Off until a switch is set.
    bool showsHttpErrorDetails() const { return m_details && m_details(); }

private:
    QList<Source> m_sources;
    DetailsSwitch m_details;
};
