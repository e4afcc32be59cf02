#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;
class StateScope;

// The tool row above the grid: the search field (its text is the filter, as typed), the sort
// menu, "Recharger la liste des patients" and "Ajouter un nouveau patient".
class PatientListAppBar final : public QWidget
{
    Q_OBJECT
public:
    explicit PatientListAppBar(StateScope &scope, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QToolButton *sortButton() const { return m_sort; }
    QToolButton *reloadButton() const { return m_reload; }
    QToolButton *addButton() const { return m_add; }

Q_SIGNALS:
    void reloadRequested();
    void addRequested();

private:
    void rebuildSortMenu();

    StateScope &m_scope;
    QLineEdit *m_search;
    QToolButton *m_sort;
    QToolButton *m_reload;
    QToolButton *m_add;
};
