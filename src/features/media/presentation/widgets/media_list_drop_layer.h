#pragma once

#include <QWidget>

// What covers the patient's pictures while files are dragged over them: a veil and, in the
// middle, a card with a dashed border inviting the drop.
class MediaListDropLayer final : public QWidget
{
    Q_OBJECT
public:
    static const QString text;

    explicit MediaListDropLayer(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
