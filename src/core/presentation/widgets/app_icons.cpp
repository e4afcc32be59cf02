/*
 * Turns an icon name into an SVG resource path and renders that SVG into a square pixmap
 * recoloured to a single colour. From such pixmaps it builds icons at five sizes and two pixel
 * ratios, with a muted copy for the disabled state. icon() keeps each name-and-colour pair in a
 * process-wide cache, so each combination is rendered once per run.
 */
#include "core/presentation/widgets/app_icons.h"

#include "core/presentation/theme/app_theme_data.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Maps each enumerator to the base name of its SVG file. Some names differ from their enumerator,
// such as circleOutline to radio_button_unchecked and inventory to inventory_2, so a new
// enumerator needs its own case here.
const char *fileName(AppIcons::Name name)
{
    switch (name) {
    case AppIcons::addPhoto:
        return "add_photo_alternate";
    case AppIcons::alignCenter:
        return "format_align_center";
    case AppIcons::alignLeft:
        return "format_align_left";
    case AppIcons::alignRight:
        return "format_align_right";
    case AppIcons::arrowBack:
        return "arrow_back";
    case AppIcons::blurOn:
        return "blur_on";
    case AppIcons::brokenImage:
        return "broken_image";
    case AppIcons::brush:
        return "brush";
    case AppIcons::bugReport:
        return "bug_report";
    case AppIcons::cable:
        return "cable";
    case AppIcons::check:
        return "check";
    case AppIcons::checkCircle:
        return "check_circle";
    case AppIcons::checklist:
        return "checklist";
    case AppIcons::chevronLeft:
        return "chevron_left";
    case AppIcons::chevronRight:
        return "chevron_right";
    case AppIcons::circleOutline:
        return "radio_button_unchecked";
    case AppIcons::close:
        return "close";
    case AppIcons::cloudDone:
        return "cloud_done";
    case AppIcons::cloudOff:
        return "cloud_off";
    case AppIcons::contentCopy:
        return "content_copy";
    case AppIcons::cropRotate:
        return "crop_rotate";
    case AppIcons::cropSquare:
        return "crop_square";
    case AppIcons::deleteIcon:
        return "delete";
    case AppIcons::deleteSweep:
        return "delete_sweep";
    case AppIcons::description:
        return "description";
    case AppIcons::deselect:
        return "deselect";
    case AppIcons::dns:
        return "dns";
    case AppIcons::download:
        return "download";
    case AppIcons::edit:
        return "edit";
    case AppIcons::errorIcon:
        return "error";
    case AppIcons::errorOutline:
        return "error_outline";
    case AppIcons::flip:
        return "flip";
    case AppIcons::folder:
        return "folder";
    case AppIcons::formatColorFill:
        return "format_color_fill";
    case AppIcons::formatColorText:
        return "format_color_text";
    case AppIcons::gesture:
        return "gesture";
    case AppIcons::gridOn:
        return "grid_on";
    case AppIcons::hideImage:
        return "hide_image";
    case AppIcons::highQuality:
        return "high_quality";
    case AppIcons::history:
        return "history";
    case AppIcons::horizontalRule:
        return "horizontal_rule";
    case AppIcons::image:
        return "image";
    case AppIcons::inbox:
        return "inbox";
    case AppIcons::inventory:
        return "inventory_2";
    case AppIcons::lineStyle:
        return "line_style";
    case AppIcons::lineWeight:
        return "line_weight";
    case AppIcons::logout:
        return "logout";
    case AppIcons::manageAccounts:
        return "manage_accounts";
    case AppIcons::moreVert:
        return "more_vert";
    case AppIcons::noPhotography:
        return "no_photography";
    case AppIcons::northEast:
        return "north_east";
    case AppIcons::opacity:
        return "opacity";
    case AppIcons::openInFull:
        return "open_in_full";
    case AppIcons::pentagon:
        return "pentagon";
    case AppIcons::personAdd:
        return "person_add";
    case AppIcons::personOff:
        return "person_off";
    case AppIcons::personSearch:
        return "person_search";
    case AppIcons::photoCamera:
        return "photo_camera";
    case AppIcons::redo:
        return "redo";
    case AppIcons::refresh:
        return "refresh";
    case AppIcons::restartAlt:
        return "restart_alt";
    case AppIcons::rotateCounterClockwise:
        return "rotate_90_degrees_ccw";
    case AppIcons::rotateRight:
        return "rotate_right";
    case AppIcons::search:
        return "search";
    case AppIcons::selectAll:
        return "select_all";
    case AppIcons::settings:
        return "settings";
    case AppIcons::sort:
        return "sort";
    case AppIcons::straighten:
        return "straighten";
    case AppIcons::swapHoriz:
        return "swap_horiz";
    case AppIcons::swapVert:
        return "swap_vert";
    case AppIcons::systemUpdate:
        return "system_update";
    case AppIcons::textFields:
        return "text_fields";
    case AppIcons::undo:
        return "undo";
    case AppIcons::uploadFile:
        return "upload_file";
    case AppIcons::wifi:
        return "wifi";
    case AppIcons::wifiOff:
        return "wifi_off";
    case AppIcons::tune:
        return "tune";
    case AppIcons::fullscreen:
        return "fullscreen";
    case AppIcons::fullscreenExit:
        return "fullscreen_exit";
    case AppIcons::zoomIn:
        return "zoom_in";
    }
    // Reached only for a value with no case above; such a value draws the image symbol.
    return "image";
}

} // namespace

QString AppIcons::resourcePath(Name name)
{
    // Example: arrowBack gives ":/assets/icons/material/arrow_back.svg".
    return QStringLiteral(":/assets/icons/material/%1.svg").arg(QLatin1String(fileName(name)));
}

QPixmap AppIcons::pixmap(Name name, int side, const QColor &colour, qreal devicePixelRatio)
{
    // Example: side 24 at ratio 2.0 gives a 48×48 bitmap. Setting the ratio at the end makes Qt
    // lay that bitmap out as 24×24 logical pixels.
    const int pixels = qRound(side * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath(name));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no target rectangle, the renderer scales the whole SVG to fill the pixmap.
    renderer.render(&painter);
    // The symbols are drawn in black: keep their shape, take the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    // Painting is finished before the pixmap's ratio is set and the pixmap is returned.
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon AppIcons::icon(Name name, const QColor &colour)
{
    // A function-local static that lives until exit; it gains one entry for each new
    // name-and-colour pair and is never emptied.
    static QHash<QString, QIcon> cache;
    // The default argument is an invalid QColor, which selects the primary colour.
    const QColor ink = colour.isValid() ? colour : AppThemeData::primaryColor();
    // Example: arrowBack (value 4) in opaque white gives the key "4#ffffffff". Alpha is part of
    // the key, so translucent variants get their own entries.
    const QString key = QString::number(name) + ink.name(QColor::HexArgb);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    QIcon icon;
    // 5 sizes × 2 ratios × 2 modes add 20 pixmaps to each icon, and QIcon chooses among them for
    // each requested size.
    for (const int side : {16, 20, 24, 32, 48}) {
        for (const qreal ratio : {1.0, 2.0}) {
            icon.addPixmap(pixmap(name, side, ink, ratio), QIcon::Normal);
            // The disabled pixmaps always use the muted colour, whatever colour was asked for.
            icon.addPixmap(pixmap(name, side, AppThemeData::mutedColor(), ratio), QIcon::Disabled);
        }
    }
    cache.insert(key, icon);
    return icon;
}
