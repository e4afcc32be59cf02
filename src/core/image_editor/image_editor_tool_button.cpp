#include "core/image_editor/image_editor_tool_button.h"

#include <algorithm>

namespace {
constexpr int minimumToolWidth = 64;
} // namespace

ImageEditorToolButton::ImageEditorToolButton(AppIcons::Name icon, const QString &label,
                                             Qt::ToolButtonStyle style, QWidget *parent)
    : QToolButton(parent)
{
    setIcon(AppIcons::icon(icon, Qt::white));
    setIconSize(QSize(22, 22));
    setText(label);
    setToolTip(label);
    setAccessibleName(label);
    setToolButtonStyle(style);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    // Never narrower than its label: a bar that runs out of room scrolls rather than cut labels.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QSize ImageEditorToolButton::sizeHint() const
{
    // Labelled tools under their icons share a common least width, so short labels still make a
    // comfortable target.
    const QSize hint = QToolButton::sizeHint();
    if (toolButtonStyle() != Qt::ToolButtonTextUnderIcon)
        return hint;
    return {std::max(hint.width(), minimumToolWidth), hint.height()};
}
