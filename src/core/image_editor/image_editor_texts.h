/*
 * Gathers every user-visible string of the editor as inline constants, so each file that includes
 * the header shares one definition of each. Several labels do double duty: the editor widget also
 * uses cropRotate, draw, text, removeLayer and rotateScaleLayer as the texts of undo steps. Tool
 * buttons reuse their label as tooltip and accessible name, so changing a label changes all three.
 */
#pragma once

#include <QString>

// The editor's French labels, in one place so that every screen and its tests say the same.
namespace ImageEditorTexts {
// Main screen
inline const QString editor = QStringLiteral("Éditeur d'image");
// Shown only as an icon on the main screen's back button, so this text reaches the user as its
// tooltip and accessible name.
inline const QString back = QStringLiteral("Retour");
// Also set as the save button's accessible name.
inline const QString save = QStringLiteral("Sauvegarder");
// Label of the crop and rotate tool and text of the undo step recorded when that screen is
// applied.
inline const QString cropRotate = QStringLiteral("Rogner / Tourner");
inline const QString draw = QStringLiteral("Dessiner");
inline const QString text = QStringLiteral("Texte");
// Shown by the main screen when the working copy cannot be decoded, and thrown as the error
// message when the full-size decode for saving fails.
inline const QString cannotOpen = QStringLiteral("Impossible d'ouvrir l'image.");

// Leaving with changes not saved
inline const QString unsavedTitle = QStringLiteral("Modifications non sauvegardées");
// unsavedTitle serves as the dialog's window title, bold heading and accessible name; this
// sentence is shown beneath it as the informative text.
inline const QString unsavedText = QStringLiteral(
    "Vous avez des modifications non sauvegardées. Voulez-vous vraiment quitter sans sauvegarder ?");
// Same text as undo below, so looking up a button by its text alone may find either one.
inline const QString unsavedStay = QStringLiteral("Annuler");
inline const QString unsavedLeave = QStringLiteral("Quitter");

// Shared by the sub-screens
inline const QString undo = QStringLiteral("Annuler");
inline const QString redo = QStringLiteral("Refaire");
inline const QString apply = QStringLiteral("Appliquer");

// Drawing
inline const QString paintTitle = QStringLiteral("Dessin");
inline const QString zoom = QStringLiteral("Zoom");
inline const QString freeStyle = QStringLiteral("Dessin libre");
inline const QString arrow = QStringLiteral("Flèche");
inline const QString line = QStringLiteral("Ligne");
inline const QString rectangle = QStringLiteral("Rectangle");
inline const QString circle = QStringLiteral("Cercle");
inline const QString dashLine = QStringLiteral("Ligne pointillée");
inline const QString polygon = QStringLiteral("Polygone");
inline const QString blur = QStringLiteral("Flou");
inline const QString pixelate = QStringLiteral("Pixeliser");
inline const QString eraser = QStringLiteral("Gomme");
inline const QString lineWidth = QStringLiteral("Épaisseur de ligne");
inline const QString toggleFill = QStringLiteral("Remplir/Vider");
inline const QString changeOpacity = QStringLiteral("Changer l'opacité");
inline const QString opacity = QStringLiteral("Opacité");
inline const QString color = QStringLiteral("Couleur");
inline const QString strokeWidth = QStringLiteral("Épaisseur");
inline const QString fill = QStringLiteral("Remplir");

// Layer handles
inline const QString removeLayer = QStringLiteral("Supprimer");
inline const QString editLayer = QStringLiteral("Modifier");
inline const QString rotateScaleLayer = QStringLiteral("Tourner et redimensionner");

// Text
inline const QString textHint = QStringLiteral("Saisissez votre texte");
inline const QString textTitle = QStringLiteral("Texte");
inline const QString textAlign = QStringLiteral("Alignement du texte");
inline const QString fontSize = QStringLiteral("Taille de police");
inline const QString backgroundMode = QStringLiteral("Mode arrière-plan");

// Crop and rotate (the buttons the client adds keep their names)
inline const QString rotate = QStringLiteral("Rotate");
inline const QString flip = QStringLiteral("Flip");
inline const QString flipVertical = QStringLiteral("Flip V");
inline const QString tilt = QStringLiteral("Tilt");
inline const QString horizonRule = QStringLiteral("Règle");
inline const QString reset = QStringLiteral("Reset");
// The crop frame's shapes that have no number of their own.
inline const QString aspectRatio = QStringLiteral("Format");
inline const QString freeRatio = QStringLiteral("Libre");
inline const QString originalRatio = QStringLiteral("Original");

// Horizon straightener
inline const QString horizonHint = QStringLiteral("Tracez une ligne sur l'horizon");
inline const QString angleTooLarge = QStringLiteral("L'angle est trop grand (> 45°).");
} // namespace ImageEditorTexts
