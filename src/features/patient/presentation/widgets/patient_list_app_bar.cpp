/*
 * Builds the tool row and binds it to the scope's filter and sort holders. The search field starts
 * from the filter holder and writes each edit back to it. The sort button's menu is rebuilt from
 * the sort holder whenever that holder changes, so its check marks follow the holder wherever the
 * change came from. The reload and add buttons only re-emit as reloadRequested and addRequested;
 * the owner acts on them.
 */
#include "features/patient/presentation/widgets/patient_list_app_bar.h"

#include "core/presentation/menus/app_menu.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/rounded_icon_button.h"
#include "core/state/state_scope.h"
#include "features/patient/presentation/providers/patient_list_view_providers.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

PatientListAppBar::PatientListAppBar(StateScope &scope, QWidget *parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_search(new QLineEdit(this))
    , m_sort(new QToolButton(this))
    , m_reload(new RoundedIconButton(AppIcons::icon(AppIcons::refresh),
                                     QStringLiteral("Recharger la liste des patients"), this))
    , m_add(new RoundedIconButton(AppIcons::icon(AppIcons::personAdd),
                                  QStringLiteral("Ajouter un nouveau patient"), this))
{
    setObjectName(QStringLiteral("PatientListAppBar"));
    const auto filter = scope.read(patientListFilterStateProvider());

    m_search->setObjectName(QStringLiteral("PatientListSearchBar"));
    m_search->setPlaceholderText(QStringLiteral("Rechercher un patient..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher un patient..."));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(AppIcons::icon(AppIcons::search), QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(40);
    // Filled before the textChanged connection, so the starting text is not written back into the
    // holder.
    m_search->setText(filter->value());
    // The lambda keeps its own copy of the holder pointer, so each keystroke sets the holder
    // without going through this widget.
    connect(m_search, &QLineEdit::textChanged, this, [filter](const QString &text) { filter->set(text); });

    m_sort->setObjectName(QStringLiteral("PatientListSortMenuButton"));
    m_sort->setIcon(AppIcons::icon(AppIcons::sort));
    m_sort->setIconSize(QSize(22, 22));
    m_sort->setToolTip(QStringLiteral("Modifier l'ordre de tri des patients"));
    m_sort->setAccessibleName(QStringLiteral("Modifier l'ordre de tri des patients"));
    m_sort->setFixedSize(40, 40);
    m_sort->setPopupMode(QToolButton::InstantPopup);
    m_sort->setAutoRaise(true);
    // Hides the menu arrow and gives hover and focus the theme's hover colour.
    m_sort->setStyleSheet(QStringLiteral("QToolButton { border-radius: 12px; border: none; }"
                                         "QToolButton::menu-indicator { image: none; }"
                                         "QToolButton:hover, QToolButton:focus { background: %1; }")
                              .arg(AppThemeData::hoverColor().name()));
    // The menu is parented to the button and kept across rebuilds; only its actions are replaced.
    m_sort->setMenu(new AppMenu(m_sort));
    // Built once now, then again each time the sort holder emits changed.
    rebuildSortMenu();
    connect(scope.read(patientListSortStateProvider()).get(), &StateHolder::changed, this,
            &PatientListAppBar::rebuildSortMenu);

    connect(m_reload, &QToolButton::clicked, this, &PatientListAppBar::reloadRequested);
    connect(m_add, &QToolButton::clicked, this, &PatientListAppBar::addRequested);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_search, 1);
    row->addWidget(m_sort);
    row->addWidget(m_reload);
    row->addWidget(m_add);
}

void PatientListAppBar::rebuildSortMenu()
{
    QMenu *menu = m_sort->menu();
    // Drops the previous actions before the current ones are added, so no stale action stays
    // checked.
    menu->clear();
    const auto sort = m_scope.read(patientListSortStateProvider());
    for (const PatientListSortOption option : PatientListSortOptions::all()) {
        QAction *action = menu->addAction(PatientListSortOptions::label(option));
        action->setCheckable(true);
        // Only the action that matches the holder is checked. Choosing "Patients récents" sets the
        // holder to recent, and when the holder emits changed this menu is rebuilt with that
        // action checked.
        action->setChecked(sort->value() == option);
        // The holder pointer and the option are captured by value, so the action needs nothing
        // from the loop after it ends.
        connect(action, &QAction::triggered, this, [sort, option] { sort->set(option); });
    }
}
