/*
 * Wraps the picture editor edge to edge as a page. The editor's two callbacks, delivering an
 * edited picture and asking to close, both end in close(), which emits finished once and pops the
 * page when it is the root navigator's top page.
 */
#include "features/media/presentation/pages/comparison_image_edit_page.h"

#include "core/image_editor/image_editor_widget.h"
#include "core/presentation/routes/navigator.h"

#include <QVBoxLayout>

ComparisonImageEditPage::ComparisonImageEditPage(QByteArray bytes, QWidget *parent)
    : QWidget(parent)
    , m_editor(new ImageEditorWidget(
          std::move(bytes), [this](QByteArray edited) { close(std::move(edited)); }, [this] { close({}); },
          this))
{
    setObjectName(QStringLiteral("ComparisonImageEditPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);
}

void ComparisonImageEditPage::close(QByteArray edited)
{
    // The editor asks to close right after delivering: the delivery already closed the page.
    if (m_closed)
        return;
    // Set before emitting, so a handler of finished that closes again finds the page already
    // closed.
    m_closed = true;
    Q_EMIT finished(std::move(edited));
    Navigator *navigator = Navigator::root();
    if (navigator && navigator->currentPage() == this)
        navigator->pop();
}
