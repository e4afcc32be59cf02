/*
 * Builds a settings page as a frameless scroll area around a padded column of cards, with a
 * trailing stretch that keeps the cards at the top. push() wraps a new page in a titled page and
 * pushes it on the root navigator.
 */
#include "features/home/presentation/pages/settings_page.h"

#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/titled_page.h"
#include "features/external_source_capture/presentation/widgets/external_source_capture_settings_card.h"

#include <QScrollArea>
#include <QVBoxLayout>

SettingsPage::SettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsPage"));
    auto *cards = new QWidget;
    auto *column = new QVBoxLayout(cards);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(new ExternalSourceCaptureSettingsCard(cards));
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable scroll widget makes the cards column follow the viewport's size instead of
    // keeping its own size hint.
    scroll->setWidgetResizable(true);
    scroll->setWidget(cards);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void SettingsPage::push()
{
    // Without a root navigator nothing is pushed. Each call builds a fresh page.
    if (Navigator *navigator = Navigator::root())
        navigator->push(new TitledPage(QStringLiteral("Paramètres"), new SettingsPage));
}
