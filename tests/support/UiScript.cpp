#include "tests/support/UiScript.h"

UiScript::UiScript()
{
    previous_ = ui::setMessageHandler([this](const ui::Message& m) {
        messages_.append(m);
        if (!answers_.empty()) {
            ui::Answer a = answers_.front();
            answers_.pop_front();
            return a;
        }
        return m.buttons == ui::Buttons::Ok ? ui::Answer::Ok : ui::Answer::Yes;
    });
}

UiScript::~UiScript()
{
    ui::setMessageHandler(previous_);
}

QStringList UiScript::texts() const
{
    QStringList out;
    for (const auto& m : messages_)
        out << m.text;
    return out;
}
