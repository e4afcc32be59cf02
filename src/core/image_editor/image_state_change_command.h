#pragma once

#include <QUndoCommand>

#include <functional>
#include <utility>

// One step of an editing history: the value before and after it, and how to show a value. The
// editor's history and each screen's own history are stacks of these.
template <typename State> class ImageStateChangeCommand final : public QUndoCommand
{
public:
    using Apply = std::function<void(const State &)>;

    ImageStateChangeCommand(const QString &text, State before, State after, Apply apply)
        : QUndoCommand(text)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_apply(std::move(apply))
    {}

    void undo() override { m_apply(m_before); }
    void redo() override { m_apply(m_after); }

private:
    State m_before;
    State m_after;
    Apply m_apply;
};
