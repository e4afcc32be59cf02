#include "features/home/presentation/home_page.h"

#include <QLabel>
#include <QVBoxLayout>

HomePage::HomePage(const QString &userId, QWidget *parent)
    : QWidget(parent)
    , m_userId(userId)
{
    setObjectName(QStringLiteral("homePage"));
    setAccessibleName(QStringLiteral("Accueil"));
    setFocusPolicy(Qt::StrongFocus);

    auto *title = new QLabel(QStringLiteral("Veltaro"), this);
    title->setObjectName(QStringLiteral("homeTitle"));
    title->setAccessibleName(title->text());
    QFont titleFont = title->font();
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.8);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto *user = new QLabel(userId, this);
    user->setObjectName(QStringLiteral("homeUserId"));
    user->setTextFormat(Qt::PlainText);
    user->setAccessibleName(QStringLiteral("Utilisateur connecté"));
    user->setAccessibleDescription(userId);

    auto *notice = new QLabel(QStringLiteral("L'accueil arrive avec la liste des patients."), this);
    notice->setObjectName(QStringLiteral("homeNotice"));
    notice->setAccessibleName(notice->text());

    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    for (QLabel *label : {title, user, notice}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addStretch(1);
}
