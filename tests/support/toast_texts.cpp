/*
 * Gathers the non-empty QLabel texts of every information toast and error toast found under a
 * widget, with information texts first.
 */
#include "support/toast_texts.h"

#include "core/presentation/widgets/error_toast.h"
#include "core/presentation/widgets/information_toast.h"

#include <QLabel>

namespace {

template <typename Toast> void appendTexts(const QWidget *root, QStringList &texts)
{
    for (const Toast *toast : root->findChildren<Toast *>()) {
        // The template keyword is needed here because Toast is a dependent type.
        for (const QLabel *label : toast->template findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                texts.append(label->text());
        }
    }
}

} // namespace

QStringList toastTexts(const QWidget *root, ToastKinds kinds)
{
    QStringList texts;
    // ToastKinds::all passes both checks; each of the other two kinds excludes only the opposite
    // kind.
    if (kinds != ToastKinds::errors)
        appendTexts<InformationToast>(root, texts);
    if (kinds != ToastKinds::information)
        appendTexts<ErrorToast>(root, texts);
    return texts;
}
