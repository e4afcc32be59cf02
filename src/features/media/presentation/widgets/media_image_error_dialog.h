#pragma once

#include <QDialog>

// Why a picture could not be shown: the file and the error, in a text that can be selected and
// copied into a support request.
class MediaImageErrorDialog final : public QDialog
{
    Q_OBJECT
public:
    MediaImageErrorDialog(const QString &fileLabel, const QString &error, QWidget *parent = nullptr);

    // "Fichier : <label>" (left out for a blank label), an empty line, "Erreur : <error>".
    static QString detailText(const QString &fileLabel, const QString &error);
};
