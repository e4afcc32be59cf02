#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

// The stack of pages of the main window. A pushed page covers the previous one with the page
// fade; popping returns to it. The navigator owns its pages and deletes them when they leave.
class Navigator final : public QWidget
{
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);

    void push(QWidget *page);
    // Shows `page` and discards every other page (after sign-in, at logout). The pages leave top
    // first (INavigatorPage) before `page` comes.
    void replaceAll(QWidget *page);
    // Closes the top page; the first page stays. It leaves at once (INavigatorPage, its menus and
    // dialogs closed) and takes no more input while it fades out.
    void pop();
    // Closes every page above the first, top first: back to where the session started.
    void popToFirst();

    QWidget *currentPage() const;
    // Whether `page` is one of the pages (a leaving page no longer is).
    bool contains(const QWidget *page) const;
    // Whether `widget` lies on a page that left its navigator and is fading out.
    static bool isOnLeavingPage(const QWidget *widget);
    qsizetype depth() const { return m_pages.size(); }

    // The process-wide handle on the root navigator, for code without a screen of its own.
    static Navigator *root();
    static void setRoot(Navigator *navigator);

Q_SIGNALS:
    void currentPageChanged(QWidget *page);

private:
    void show(QWidget *page);

    QStackedLayout *m_layout;
    QList<QPointer<QWidget>> m_pages;
};
