#pragma once

#include <QDialog>

// A modal dialog over work that must run to its end: neither Escape, nor the window's close
// button, nor a click outside closes it; only finish() does.
class UnclosableDialog : public QDialog
{
    Q_OBJECT
public:
    void finish();

public Q_SLOTS:
    void reject() override;

protected:
    explicit UnclosableDialog(QWidget *parent);

    void closeEvent(QCloseEvent *event) override;

private:
    bool m_finishing = false;
};
