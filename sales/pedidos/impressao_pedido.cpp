#include "sales/pedidos/impressao_pedido.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/email/email.h"
#include "core/impressos/impressos.h"
#include "platform/report/Printout.h"

#define S QStringLiteral

namespace pedidos {

QString pedido_nao_escolhido() { return S("Selecione um pedido para poder imprimir!"); }

std::optional<relvenda::Venda> pedido_para_imprimir(const QVariant& idvenda)
{
    if (!idvenda.isValid() || idvenda.isNull() || idvenda.toInt() == 0)
        return std::nullopt;
    return relvenda::le_venda(DM->Database, DM->empresa(), idvenda);
}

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

bool imprime_ao_gravar() { return config::coluna(S("V_IMPDIRETO")) == S("S"); }

Impresso impresso_ao_gravar() { return impresso_direto(config::coluna(S("V_IMPDIRETO_MOD"))); }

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
