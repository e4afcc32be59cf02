/*
 * Makes French of France the default locale, installs Qt's own French catalogue when it can be
 * found, and gives the relative-time formatter French wording as its default.
 */
#include "app/localization_setup.h"

#include "core/utils/relative_time_formatter.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

void LocalizationSetup::apply(QCoreApplication &application)
{
    const QLocale french(QLocale::French, QLocale::France);
    QLocale::setDefault(french);

    // Buttons of the standard dialogs ("Annuler", "Ouvrir"…) come from Qt's own catalogue.
    auto translator = std::make_unique<QTranslator>();
    // When the catalogue is missing, load returns false and the unique_ptr destroys the
    // translator, so the standard dialogs keep their untranslated texts.
    if (translator->load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Parenting to the application before the release hands ownership to Qt, so the translator
        // lives as long as the application object.
        translator->setParent(&application);
        QCoreApplication::installTranslator(translator.release());
    }

    RelativeTimeFormatter::setLocaleMessages(QStringLiteral("fr"), RelativeTimeMessages::french());
    RelativeTimeFormatter::setDefaultLocale(QStringLiteral("fr"));
}
