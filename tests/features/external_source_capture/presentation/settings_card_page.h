#pragma once

#include "core/presentation/routes/navigator.h"
#include "features/external_source_capture/presentation/widgets/external_source_capture_settings_card.h"

#include <QSignalSpy>
#include <QVBoxLayout>

// A fresh settings card at the top of a page of the navigator, once it has shown what it read;
// null when it did not within ten seconds.
inline ExternalSourceCaptureSettingsCard *showSettingsCard(Navigator &navigator)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *card = new ExternalSourceCaptureSettingsCard(page);
    QSignalSpy loaded(card, &ExternalSourceCaptureSettingsCard::loaded);
    column->addWidget(card);
    column->addStretch();
    navigator.replaceAll(page);
    return loaded.wait(10000) ? card : nullptr;
}
