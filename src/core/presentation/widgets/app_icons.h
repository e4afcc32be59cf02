/*
 * Declares the icon names and three static helpers built on one another. resourcePath gives an
 * icon's SVG path, pixmap renders that SVG at one size in one colour, and icon gathers such
 * pixmaps into a cached QIcon.
 */
#pragma once

#include <QColor>
#include <QIcon>

// The interface's icons (rounded Material symbols, Apache 2.0, in assets/icons/material), drawn
// in one colour at every size the style asks for, greyed when disabled.
class AppIcons
{
public:
    // An unscoped enum: icon() puts each enumerator's integer value into its cache key, and
    // fileName needs a case for each enumerator.
    enum Name
    {
        addPhoto,
        alignCenter,
        alignLeft,
        alignRight,
        arrowBack,
        blurOn,
        brokenImage,
        brush,
        bugReport,
        cable,
        check,
        checkCircle,
        checklist,
        chevronLeft,
        chevronRight,
        circleOutline,
        close,
        cloudDone,
        cloudOff,
        contentCopy,
        cropRotate,
        cropSquare,
        deleteIcon,
        deleteSweep,
        description,
        deselect,
        dns,
        download,
        edit,
        errorIcon,
        errorOutline,
        flip,
        folder,
        formatColorFill,
        formatColorText,
        fullscreen,
        fullscreenExit,
        gesture,
        gridOn,
        hideImage,
        highQuality,
        history,
        horizontalRule,
        image,
        inbox,
        inventory,
        lineStyle,
        lineWeight,
        logout,
        manageAccounts,
        moreVert,
        noPhotography,
        northEast,
        opacity,
        openInFull,
        pentagon,
        personAdd,
        personOff,
        personSearch,
        photoCamera,
        redo,
        refresh,
        restartAlt,
        rotateCounterClockwise,
        rotateRight,
        search,
        selectAll,
        settings,
        sort,
        straighten,
        swapHoriz,
        swapVert,
        systemUpdate,
        textFields,
        tune,
        undo,
        uploadFile,
        wifi,
        wifiOff,
        zoomIn
    };

    // The accent colour unless told otherwise.
    static QIcon icon(Name name, const QColor &colour = QColor());
    // `side` is in logical pixels; the bitmap is side × ratio, rounded, so 20 at 1.5 gives 30.
    static QPixmap pixmap(Name name, int side, const QColor &colour, qreal devicePixelRatio = 1.0);
    // A Qt resource path, so the SVG is read from the compiled-in resources.
    static QString resourcePath(Name name);
};
