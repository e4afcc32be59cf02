#pragma once

#include "core/presentation/widgets/toast_kind.h"

#include <QWidget>

#include <chrono>

class QVBoxLayout;

// A transparent layer over the current page where toasts stack at the bottom, newest last.
// Clicks pass through it except on the toasts themselves.
class ToastHost final : public QWidget
{
    Q_OBJECT
public:
    explicit ToastHost(QWidget *parent);

    // Shows a toast for `duration`; a click on it closes it early. Returns the toast widget.
    QWidget *showToast(const QString &text, ToastKind kind,
                       std::chrono::milliseconds duration = std::chrono::seconds(4));
    int visibleCount() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void followParent();
    void refreshMask();

    QVBoxLayout *m_column;
};
