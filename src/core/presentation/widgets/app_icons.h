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
        checkCircle,
        checklist,
        chevronLeft,
        chevronRight,
        close,
        contentCopy,
        deleteIcon,
        description,
        deselect,
        download,
        edit,
        errorOutline,
        folder,
        hideImage,
        highQuality,
        history,
        image,
        inbox,
        logout,
        manageAccounts,
        moreVert,
        personAdd,
        personOff,
        personSearch,
        refresh,
        search,
        selectAll,
        settings,
        sort,
        swapHoriz,
        systemUpdate,
        zoomIn
    };

    // The accent colour unless told otherwise.
    static QIcon icon(Name name, const QColor &colour = QColor());
    static QPixmap pixmap(Name name, int side, const QColor &colour, qreal devicePixelRatio = 1.0);
    static QString resourcePath(Name name);
};
