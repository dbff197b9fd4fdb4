#include "sales/pedidos/ImpressaoPedido.h"

#include "core/impressos/impressos.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/TextPrinter.h"
#include "platform/ui/Messages.h"

#include <QMenu>

#define S QStringLiteral

namespace pedidos {

namespace {

// The order's previews open maximised.
void previa(const report::Document& doc, QWidget* parent)
{
    report::PreviewDialog d(doc, parent);
    d.setWindowState(d.windowState() | Qt::WindowMaximized);
    ui::execDialog(d);
}

void imprime(Impresso qual, const relvenda::Venda& v, QWidget* parent, bool direta)
{
    const QString ini = arquivo_programa(S("config.ini"));
    switch (qual) {
    case Impresso::A4:
    case Impresso::A4DuasVias: {
        const auto doc = documento_a4(v, qual == Impresso::A4DuasVias);
        if (!direta) {
            previa(doc, parent);
        } else if (!report::printDirect(doc)) {
            ui::erro(S("Nenhuma impressora está instalada."));
        }
        return;
    }
    case Impresso::Romaneio:
    case Impresso::ReciboEntrega:
        previa(documento_romaneio(v, qual == Impresso::ReciboEntrega), parent);
        return;
    case Impresso::Matricial:
    case Impresso::MatricialDuasVias:
        textprint::print(relvenda::pedido_texto(v, relvenda::Config::atual(), qual == Impresso::MatricialDuasVias),
                         impressos::opcoes_matricial(ini), parent);
        return;
    case Impresso::Cupom:
        textprint::writeDevice(impressos::porta_impressora(ini), relvenda::cupom(v, relvenda::Config::atual()).bytes());
        return;
    }
}

} // namespace

void imprime_pedido(Impresso qual, const QVariant& idvenda, QWidget* parent, bool direta)
{
    try {
        const auto v = pedido_para_imprimir(idvenda);
        if (!v) {
            ui::aviso(pedido_nao_escolhido());
            return;
        }
        imprime(qual, *v, parent, direta);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    } catch (const textprint::Error& e) {
        ui::erro(e.message);
    }
}

void imprime_apos_gravar(const QVariant& idvenda, QWidget* parent)
{
    if (!imprime_ao_gravar())
        return;
    if (ui::show({S("Deseja imprimir o pedido de venda?"), S("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    imprime_pedido(impresso_ao_gravar(), idvenda, parent, true);
}

QMenu* menu_impressao(QWidget* parent, std::function<QVariant()> idvenda)
{
    auto* m = new QMenu(parent);
    m->setObjectName(S("pmRECIBO"));
    m->addAction(S("Menu Impressão"))->setEnabled(false);
    m->addSeparator();
    const struct { const char* nome; const char* texto; Impresso qual; } itens[] = {
        {"A41via1", "A4 1 via", Impresso::A4},
        {"A42vias1", "A4 2 vias", Impresso::A4DuasVias},
        {"MenuItem3", "Matricial 1 via", Impresso::Matricial},
        {"Matricial1via1", "Matricial 2 vias", Impresso::MatricialDuasVias},
        {"Cupom1", "Cupom", Impresso::Cupom},
        {nullptr, nullptr, Impresso::A4},
        {"Romaneio1", "Romaneio", Impresso::Romaneio},
        {"RecibodeEntrega1", "Recibo de Entrega", Impresso::ReciboEntrega},
    };
    for (const auto& i : itens) {
        if (!i.nome) {
            m->addSeparator();
            continue;
        }
        QAction* a = m->addAction(QString::fromUtf8(i.texto));
        a->setObjectName(QString::fromLatin1(i.nome));
        a->setVisible(impresso_visivel(i.qual));
        const Impresso qual = i.qual;
        QObject::connect(a, &QAction::triggered, parent, [parent, idvenda, qual] { imprime_pedido(qual, idvenda(), parent); });
    }
    return m;
}

} // namespace pedidos

#undef S
