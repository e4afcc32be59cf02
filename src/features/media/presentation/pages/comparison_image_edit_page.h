#pragma once

#include <QByteArray>
#include <QWidget>

class ImageEditorWidget;

// The picture editor on one picture of a comparison. What it saves goes back to the comparison
// only, never to the server.
class ComparisonImageEditPage final : public QWidget
{
    Q_OBJECT
public:
    explicit ComparisonImageEditPage(QByteArray bytes, QWidget *parent = nullptr);

    ImageEditorWidget *editor() const { return m_editor; }

Q_SIGNALS:
    // Once, as the page closes itself: the edited picture, or empty bytes when there is none.
    void finished(QByteArray edited);

private:
    void close(QByteArray edited);

    ImageEditorWidget *m_editor;
    bool m_closed = false;
};
