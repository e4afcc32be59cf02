#pragma once

#include <QString>

#include <exception>

// The sentences a failed check or installation of the gateway's software shows the user.
class GatewayOtaErrorMessages
{
public:
    static inline const QString noRelease = QStringLiteral("Aucune mise à jour Box n’a été trouvée.");
    static inline const QString presumedRollback = QStringLiteral(
        "La Box semble être revenue à une ancienne version. La mise à jour n’a pas été appliquée.");
    static inline const QString restartTimeout =
        QStringLiteral("Impossible de confirmer la mise à jour. Vérifiez la connexion à la Box.");
    static inline const QString missingToken =
        QStringLiteral("Configuration incomplète : jeton de mise à jour Box manquant.");
    static inline const QString failed =
        QStringLiteral("L’installation de la mise à jour a échoué. Réessayez.");
    static inline const QString refused =
        QStringLiteral("Installation refusée par la Box (autorisation invalide). Vérifiez la configuration "
                       "de l’application, "
                       "puis réessayez.");
    static inline const QString invalidScript =
        QStringLiteral("La mise à jour a été refusée : le fichier reçu est invalide.");
    static inline const QString gatewayFailed =
        QStringLiteral("La Box a rencontré une erreur pendant l’installation. Réessayez.");
    static inline const QString unreachable =
        QStringLiteral("Impossible de joindre la Box pour installer la mise à jour.");

    // The sentence for any failure of a check or an installation. The failure's own text is never
    // part of it: it may name addresses and settings the user has no use for.
    static QString friendlyMessage(const std::exception &error);
};
