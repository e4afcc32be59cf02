#pragma once

#include <QDialog>

// A modal dialog with a progress ring and a text side by side. Neither Escape, nor the window's
// close button, nor a click outside closes it: only finish() does.
class LoadingDialog final : public QDialog
{
    Q_OBJECT
public:
    LoadingDialog(const QString &text, QWidget *parent);

    void finish();

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_finishing = false;
};
