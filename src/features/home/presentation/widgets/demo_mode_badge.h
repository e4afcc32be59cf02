#pragma once

#include <QLabel>

// "Mode démo" beside the logo while the demo runs: the data are a sample and go with the demo.
class DemoModeBadge final : public QLabel
{
    Q_OBJECT
public:
    explicit DemoModeBadge(QWidget *parent = nullptr);
};
