#pragma once

#include <QWidget>

// The first page until the sign-in screen takes its place: who we are and which version runs.
class WelcomePage final : public QWidget
{
    Q_OBJECT
public:
    explicit WelcomePage(const QString &versionText, QWidget *parent = nullptr);
};
