/*
 * setState emits changed() only when the flag flips, so check() on a false flag emits nothing.
 */
#include "core/presentation/providers/required_actions_notifier.h"

RequiredActionsNotifier::RequiredActionsNotifier(QObject *parent)
    : QObject(parent)
{}

void RequiredActionsNotifier::check()
{
    setState(false);
}

void RequiredActionsNotifier::setState(bool required)
{
    if (m_state == required)
        return;
    m_state = required;
    Q_EMIT changed();
}
