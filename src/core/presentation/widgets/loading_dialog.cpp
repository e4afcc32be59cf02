/*
 * Fills an unclosable dialog with a 28-pixel progress ring in the theme's primary colour beside
 * the text, which also serves as window title and accessible name.
 */
#include "core/presentation/widgets/loading_dialog.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>

LoadingDialog::LoadingDialog(const QString &text, QWidget *parent)
    : UnclosableDialog(parent)
{
    setObjectName(QStringLiteral("loadingDialog"));
    setAccessibleName(text);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("loadingText"));
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(16);
    row->addWidget(new ProgressRing(28, AppThemeData::primaryColor(), this));
    // Stretch 1 gives the text the spare width, while the ring keeps its fixed size.
    row->addWidget(label, 1);
    setWindowTitle(text);
}
