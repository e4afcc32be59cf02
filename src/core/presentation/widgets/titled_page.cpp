/*
 * Lays out a 56-pixel bar in the theme's primary colour, holding a back button and a white title
 * that takes the remaining width. Below it sits a body, reparented to the page and given all the
 * leftover height. The back button pops the root navigator when there is one.
 */
#include "core/presentation/widgets/titled_page.h"

#include "core/presentation/routes/navigator.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_bar_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TitledPage::TitledPage(const QString &title, QWidget *body, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TitledPage"));
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titledPageBar"));
    bar->setFixedHeight(56);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, AppThemeData::primaryColor());
    bar->setPalette(palette);
    auto *back = new AppBarButton(AppIcons::arrowBack, QStringLiteral("Retour"), bar);
    back->setObjectName(QStringLiteral("backButton"));
    auto *label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("pageTitle"));
    label->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 600;"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 16, 0);
    row->addWidget(back);
    row->addWidget(label, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    // The page becomes the body's parent, so the body is deleted along with the page.
    body->setParent(this);
    column->addWidget(body, 1);
    connect(back, &QToolButton::clicked, this, [] {
        // Without a root navigator the click does nothing.
        if (Navigator *navigator = Navigator::root())
            navigator->pop();
    });
}

QWidget *TitledPage::notice(const QString &text)
{
    // Created without a parent; it gets one only once it is passed to a page as its body.
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("notice"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}
