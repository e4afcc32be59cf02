#pragma once

#include <QWidget>

class CaptureLookupButton;
class QToolButton;

// The home screen's bar: the logo (with "Mode démo" during the demo), the mass import, the
// capture-based patient lookup and the account menu.
class HomeAppBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int preferredHeight = 56;

    explicit HomeAppBar(QWidget *parent = nullptr);

    QToolButton *massImportButton() const { return m_massImport; }
    CaptureLookupButton *captureLookup() const { return m_captureLookup; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *m_massImport;
    CaptureLookupButton *m_captureLookup;
};
