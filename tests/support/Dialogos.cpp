/*
 * Answers modal dialogs through a handler installed for the object's lifetime. The destructor
 * restores the handler found at construction, so nested objects must end in reverse order. A
 * queued step comes first, then the typed answers, then the fallback.
 */
#include "tests/support/Dialogos.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

Dialogos::Dialogos(bool soEsperados) : soEsperados_(soEsperados)
{
    anterior_ = ui::setDialogHandler([this](QDialog& d) { return responde(d); });
}

Dialogos::~Dialogos()
{
    ui::setDialogHandler(anterior_);
}

void Dialogos::mostra(QDialog& d, Janela janela)
{
    if (janela == Janela::Oculta)
        return;
    d.show();
    if (janela == Janela::Ativa) {
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    }
}

int Dialogos::responde(QDialog& d)
{
    ++aberturas;
    if (!fila.empty()) {
        // Removed before it runs: a step that opens another dialog re-enters here and must get the
        // next step.
        Passo p = std::move(fila.front());
        fila.pop_front();
        return p(d);
    }
    for (auto& t : tipos_)
        if (std::optional<int> r = t(d))
            return *r;
    if (outros)
        return outros(d);
    if (soEsperados_)
        ADD_FAILURE() << "dialog not expected: " << d.objectName().toStdString();
    return QDialog::Rejected;
}
