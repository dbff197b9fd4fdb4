#include "sales/pedidos/impressao_pedido.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/email/email.h"
#include "core/impressos/impressos.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Messages.h"
#include "sales/pedidos/relvenda.h"

#include <QMenu>

#define S QStringLiteral

namespace pedidos {

namespace {

report::Document documento_a4(const relvenda::Venda& v, bool duas)
{
    const auto c = relvenda::Config::atual();
    report::Printout p = relvenda::pedido_a4(v, c, duas);
    impressos::poe_cabecalho(p, c.timbrado && !duas);
    return report::layout(p, duas ? report::Copies::TwoPerSheet : report::Copies::One);
}

report::Document documento_romaneio(const relvenda::Venda& v, bool recibo)
{
    report::Printout p = relvenda::romaneio(v, recibo);
    impressos::poe_cabecalho(p);
    return report::layout(p);
}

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
    if (!idvenda.isValid() || idvenda.isNull() || idvenda.toInt() == 0) {
        ui::aviso(S("Selecione um pedido para poder imprimir!"));
        return;
    }
    try {
        const auto v = relvenda::le_venda(DM->Database, DM->empresa(), idvenda);
        if (!v) {
            ui::aviso(S("Selecione um pedido para poder imprimir!"));
            return;
        }
        imprime(qual, *v, parent, direta);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    } catch (const textprint::Error& e) {
        ui::erro(e.message);
    }
}

Impresso impresso_direto(const QString& modelo)
{
    if (modelo == S("A4 - 2 vias"))
        return Impresso::A4DuasVias;
    if (modelo == S("Matricial - 1 via"))
        return Impresso::Matricial;
    if (modelo == S("Matricial - 2 vias"))
        return Impresso::MatricialDuasVias;
    if (modelo == S("Cupom"))
        return Impresso::Cupom;
    return Impresso::A4;
}

void imprime_apos_gravar(const QVariant& idvenda, QWidget* parent)
{
    if (config::coluna(S("V_IMPDIRETO")) != S("S"))
        return;
    if (ui::show({S("Deseja imprimir o pedido de venda?"), S("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    imprime_pedido(impresso_direto(config::coluna(S("V_IMPDIRETO_MOD"))), idvenda, parent, true);
}

bool impresso_visivel(Impresso qual)
{
    const char* coluna = nullptr;
    switch (qual) {
    case Impresso::A4: coluna = "V_MOD_A1"; break;
    case Impresso::A4DuasVias: coluna = "V_MOD_A2"; break;
    case Impresso::Matricial: coluna = "V_MOD_MAT1"; break;
    case Impresso::MatricialDuasVias: coluna = "V_MOD_MAT2"; break;
    case Impresso::Cupom: coluna = "V_MOD_CUPOM"; break;
    default: return true;
    }
    return config::coluna(QString::fromLatin1(coluna)) != S("N");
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

void registra_impressao_pedido()
{
    email::registra_anexo(S("venda"), [](const email::Documento& d, const QString& arquivo) {
        const auto v = relvenda::le_venda(DM->Database, DM->empresa(), d.id);
        if (!v)
            throw email::ErroAnexo(S("Pedido de venda não encontrado."));
        if (!documento_a4(*v, false).savePdf(arquivo))
            throw email::ErroAnexo(S("Não foi possível gravar o arquivo %1.").arg(arquivo));
    });
}

} // namespace pedidos

#undef S
