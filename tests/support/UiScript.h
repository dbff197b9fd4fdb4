#pragma once

#include "platform/ui/Messages.h"

#include <QList>
#include <deque>

// Stands in for the message boxes during a test: records every box and answers from a script
// (Yes / Ok when the script is empty).
class UiScript
{
public:
    UiScript();
    ~UiScript();

    void answer(ui::Answer a) { answers_.push_back(a); }
    const QList<ui::Message>& messages() const { return messages_; }
    QStringList texts() const;
    void clear() { messages_.clear(); }

private:
    QList<ui::Message> messages_;
    std::deque<ui::Answer> answers_;
    ui::MessageHandler previous_;
};
