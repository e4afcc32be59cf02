#pragma once

#include <QWidget>

// A page with a bar holding a back arrow and a title above a body: the frame of the pages that
// the account menu opens.
class TitledPage final : public QWidget
{
    Q_OBJECT
public:
    TitledPage(const QString &title, QWidget *body, QWidget *parent = nullptr);

    // A body that only says the screen is not available yet.
    static QWidget *notice(const QString &text);
};
