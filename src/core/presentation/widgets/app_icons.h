#pragma once

#include <QColor>
#include <QIcon>

// The interface's icons (rounded Material symbols, Apache 2.0, in assets/icons/material), drawn
// in one colour at every size the style asks for, greyed when disabled.
class AppIcons
{
public:
    enum Name
    {
        addPhoto,
        arrowBack,
        brokenImage,
        bugReport,
        cable,
        checkCircle,
        checklist,
        chevronLeft,
        chevronRight,
        close,
        cloudDone,
        cloudOff,
        contentCopy,
        deleteIcon,
        description,
        deselect,
        dns,
        download,
        edit,
        errorIcon,
        errorOutline,
        folder,
        hideImage,
        highQuality,
        history,
        image,
        inbox,
        inventory,
        logout,
        manageAccounts,
        moreVert,
        noPhotography,
        personAdd,
        personOff,
        personSearch,
        photoCamera,
        refresh,
        search,
        selectAll,
        settings,
        sort,
        swapHoriz,
        systemUpdate,
        wifi,
        wifiOff,
        zoomIn
    };

    // The accent colour unless told otherwise.
    static QIcon icon(Name name, const QColor &colour = QColor());
    static QPixmap pixmap(Name name, int side, const QColor &colour, qreal devicePixelRatio = 1.0);
    static QString resourcePath(Name name);
};
