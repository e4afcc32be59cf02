#pragma once

#include "features/media/domain/entities/media_import_result.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

class QDialog;
class QWidget;
class StateScope;

// The report after an import: the result dialog of the file import, and the pieces the mass
// import builds its own report from (the counts badges and the error rows, for any kind of item).
class MediaImportResultHelper
{
public:
    static inline const QString dialogTitle = QStringLiteral("Résultat de l'import");
    static inline const QString importedLabel = QStringLiteral("fichier(s) importé(s)");
    static inline const QString closeText = QStringLiteral("Fermer");
    static inline const QString fullPathTooltip = QStringLiteral("Voir le chemin complet");
    static inline const QString fullPathTitle = QStringLiteral("Chemin complet du fichier");
    // Said with the report of an import the user stopped.
    static inline const QString cancelledText = QStringLiteral("Import annulé");

    // Opens the result dialog over `context`'s window; "Fermer" scrolls the patient's list to the
    // last imported day when something was imported.
    static void showResultDialog(QWidget *context, const PatientEntity &patient, StateScope &scope,
                                 const MediaImportResult &result);
    // The result dialog, not yet shown.
    static QDialog *newResultDialog(QWidget *parent, const PatientEntity &patient, StateScope &scope,
                                    const MediaImportResult &result);

    // A green badge "<successCount> <successLabel>" and a red one "<errorCount> fichier(s) en erreur",
    // each only when its count is above 0; null when both are 0.
    static QWidget *buildCountsHeader(int errorCount, int successCount, const QString &successLabel,
                                      QWidget *parent = nullptr);

    // One row per item, in list order: the base name of its path and its message, with a button
    // that shows the whole path.
    template <typename Item, typename PathOf, typename MessageOf>
    static QWidget *buildErrorRows(QWidget *context, const QList<Item> &items, PathOf pathOf,
                                   MessageOf messageOf)
    {
        QList<std::pair<QString, QString>> rows;
        rows.reserve(items.size());
        for (const Item &item : items)
            rows.append({std::invoke(pathOf, item), std::invoke(messageOf, item)});
        return buildRows(context, rows);
    }

    // Tells how an import went: the result dialog when a file failed; else, when files arrived,
    // the toast `importedText(count)` ("Import annulé" below it for a stopped import) and the
    // scroll to their day; a stopped import that brought nothing says so. True when files arrived
    // without errors.
    static bool reportOutcome(QWidget *context, const PatientEntity &patient, StateScope &scope,
                              const MediaImportResult &result,
                              const std::function<QString(int)> &importedText);

    // Asks the patient's media list to show the day of the last imported media, if any.
    static void scrollTo(StateScope &scope, const PatientEntity &patient, const MediaImportResult &result);

private:
    // path, message
    static QWidget *buildRows(QWidget *context, const QList<std::pair<QString, QString>> &rows);
};
