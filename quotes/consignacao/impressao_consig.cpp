#include "quotes/consignacao/impressao_consig.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/email/email.h"
#include "core/impressos/impressos.h"
#include "platform/db/Consulta.h"
#include "platform/report/Format.h"

namespace consignacao {

namespace {

QString K(const char* s) { return QString::fromUtf8(s); }

using documentos::decimal;
using money::Decimal;

QString data_hora(const QVariant& data, const QString& hora)
{
    const QDate d = data.toDate();
    QString r = d.isValid() ? d.toString(K("dd/MM/yyyy")) : QString();
    if (!hora.isEmpty())
        r += K(" - ") + hora;
    return r;
}

// stored amounts printed from their exact decimal, never through a double
QString dinheiro_consig(const Decimal& v)
{
    const QString mascara = K("R$ #,##0.00");
    const int casas = report::maskDecimals(mascara);
    QString t = v.texto(casas);
    t.remove(u',');
    return report::formatUnits(t.toLongLong(), casas, mascara);
}
QString dinheiro_consig(const QVariant& v) { return dinheiro_consig(decimal(v)); }

Decimal soma(const std::vector<QVariantMap>& linhas, const char* coluna)
{
    Decimal s;
    for (const QVariantMap& l : linhas)
        s += decimal(l.value(K(coluna)));
    return s;
}

} // namespace

QString ConsigImpressa::c(const char* coluna) const { return cab.value(QString::fromLatin1(coluna)).toString(); }
QVariant ConsigImpressa::v(const char* coluna) const { return cab.value(QString::fromLatin1(coluna)); }

std::optional<ConsigImpressa> le_consig_impressa(db::Database& db, const QVariant& idconsig)
{
    if (!idconsig.isValid() || idconsig.isNull() || idconsig.toInt() == 0)
        return std::nullopt;
    const auto cab = db::le_linhas(db, K("select * from vendas_consig where idconsig = :id"), {{K("id"), idconsig}}, 1);
    if (cab.empty())
        return std::nullopt;
    ConsigImpressa r;
    r.cab = cab.front();
    const QVariantHash p{{K("e"), r.v("EMPRESA")}, {K("n"), r.c("NCONSIG")}};
    if (!r.c("IDCLIENTE").isEmpty()) {
        const auto cli = db::le_linhas(db, K("select * from clientes where cod = :c and empresa = :e"),
                                       {{K("c"), r.c("IDCLIENTE")}, {K("e"), r.v("EMPRESA")}}, 1);
        if (!cli.empty())
            r.cliente = cli.front();
    }
    r.linhas = db::le_linhas(db, K("select * from ivendas_consig where nconsig = :n and empresa = :e order by idivenda_consig"), p);
    r.faturas = db::le_linhas(db, K("select * from fatvendas_consig where empresa = :e and nconsig = :n order by idfatconsig"), p);
    return r;
}

report::Printout folha_consignacao(const ConsigImpressa& c, const QStringList& cabecalho, const QDateTime& agora)
{
    const auto cli = [&c](const char* k) { return c.cliente.value(QString::fromLatin1(k)).toString(); };
    report::Printout p;
    p.name = K("Controle de Vendas Consignadas");
    p.title = K("RELATÓRIO DE VENDAS CONSIGNADAS");
    p.header = cabecalho;
    while (!p.header.isEmpty() && p.header.back().trimmed().isEmpty())
        p.header.removeLast();
    QString endereco = cli("ENDERECO");
    if (!cli("NUMERO").isEmpty())
        endereco += K(", ") + cli("NUMERO");
    QStringList fones;
    for (const char* f : {"FONE1", "FONE2"})
        if (!cli(f).isEmpty())
            fones << cli(f);
    p.fields = {
        {{K("Nº do Pedido:"), c.c("NCONSIG"), 45},
         {K("Data da Remessa:"), data_hora(c.v("DATAREMESSA"), c.c("HORAREMESSA"))},
         {K("Data de Retorno:"), data_hora(c.v("DATARETORNO"), c.c("HORARETORNO"))}},
        {{K("Cliente:"), cli("RAZAO")}, {K("CPF:"), cli("CNPJCPF"), 50}, {K("RG:"), cli("RG"), 40}},
        {{K("Endereço:"), endereco}, {K("Bairro:"), cli("BAIRRO"), 55}, {K("CEP:"), cli("CEP"), 30}},
        {{K("Cidade:"), cli("CIDADE")}, {K("UF:"), cli("UF"), 15}, {K("Telefones:"), fones.join(K("  ")), 70}},
        {{K("Vendedor Responsável:"), c.c("VENDEDOR")}, {K("Comprador:"), c.c("COMPRADOR")}},
    };
    auto& t = p.lines;
    t.columns = {{K("Cod. Produto"), 26},          {K("Descrição do Produto"), 0, Qt::AlignLeft, true},
                 {K("Remessa"), 18, Qt::AlignRight}, {K("Retorno"), 18, Qt::AlignRight},
                 {K("Vendido"), 18, Qt::AlignRight}, {K("Valor Unitário"), 28, Qt::AlignRight}};
    for (const QVariantMap& l : c.linhas) {
        const QVariant dev = l.value(K("QTDEDEV"));
        t.rows.push_back({l.value(K("NPROD")).toString(), l.value(K("DESCRICAO")).toString(), cupom::quantidade(l.value(K("QTDE"))),
                          decimal(dev).zero() ? QString() : cupom::quantidade(dev), cupom::quantidade(l.value(K("QTDEVEND"))),
                          dinheiro_consig(l.value(K("VALORPROD")))});
    }
    t.footer = {QString(), QString(), soma(c.linhas, "QTDE").curto(), soma(c.linhas, "QTDEDEV").curto(),
                soma(c.linhas, "QTDEVEND").curto(), QString()};
    const bool vendido = !c.v("TOTALVENDA").isNull();
    p.totals = {{QString(), agora.toString(K("dd/MM/yyyy hh:mm:ss"))},
                {K("Total Remessa:"), dinheiro_consig(c.v("TOTALREMESSA"))},
                {K("Total Devolvido:"), vendido ? dinheiro_consig(decimal(c.v("TOTALREMESSA")) - decimal(c.v("TOTALVENDA"))) : QString()},
                {K("Total Vendido:"), vendido ? dinheiro_consig(c.v("TOTALVENDA")) : QString()}};
    p.notes = c.c("ANOTA");
    p.signatures = {{QString(), K("Assinatura Cliente")}, {QString(), K("Assinatura Vendedor")}};
    return p;
}

cupom::Recibo recibo_consignacao(const ConsigImpressa& c, Recibo tipo, const QStringList& cabecalho, int w)
{
    using namespace cupom;
    cupom::Recibo r(w);
    w = r.w();
    for (int i = 0; i < 4; ++i)
        r.centrada(sem_acentos(cabecalho.value(i)));
    r.linha(regra(w));
    r.centrada(tipo == Recibo::Cupom ? K("VENDA CONSIGNADA") : tipo == Recibo::Remessa ? K("CONSIGNACAO - REMESSA") : K("CONSIGNACAO - VENDA"));
    r.linha(K("NUMERO: ") + c.c("NCONSIG"));
    r.linha(K("REMESSA: ") + c.v("DATAREMESSA").toDate().toString(K("dd/MM/yyyy")) + K(" - ") + c.c("HORAREMESSA"));
    if (tipo != Recibo::Remessa) {
        const QDate retorno = c.v("DATARETORNO").toDate();
        r.linha(K("RETORNO: ") + (retorno.isValid() ? retorno.toString(K("dd/MM/yyyy")) + K(" - ") + c.c("HORARETORNO") : QString()));
    }
    r.linha(K("CLIENTE: ") + c.c("IDCLIENTE") + K(" - ") + sem_acentos(c.c("NOMECLI")));
    r.linha(K("VENDEDOR: ") + c.c("VENDEDOR"));
    r.linha(regra(w));
    r.linha(K("CODIGO") + K("    DESCRICAO"));
    if (tipo == Recibo::Cupom)
        r.partes({{K("QT REM"), 8}, {K("QT RET"), 8}, {K("QT VEND"), 8}, {direita(K("VL UNITARIO"), w - 24), 0}});
    else
        r.partes({{K("QTDE"), 0}, {K("VL UNITARIO"), (w - 3) / 2}, {K("VL TOTAL"), 0}});
    r.linha(regra(w));
    for (const QVariantMap& l : c.linhas) {
        const auto q = [&l](const char* k) { return l.value(QString::fromLatin1(k)); };
        r.linha(q("NPROD").toString() + K("    ") + sem_acentos(q("DESCRICAO").toString()));
        if (tipo == Recibo::Cupom) {
            r.partes({{quantidade(q("QTDE")), 8}, {quantidade(q("QTDEDEV")), 8}, {quantidade(q("QTDEVEND")), 8},
                      {direita(valor(q("VALORPROD")), w - 24), 0}});
        } else {
            const QVariant qtde = tipo == Recibo::Remessa ? q("QTDE") : q("QTDEVEND");
            r.partes({{quantidade(qtde), 0}, {valor(q("VALORPROD")), (w - 2) / 2}, {valor(decimal(q("VALORPROD")) * decimal(qtde)), 0}});
        }
    }
    r.linha(regra(w));
    const Decimal remessa = decimal(c.v("TOTALREMESSA")), venda = decimal(c.v("TOTALVENDA"));
    switch (tipo) {
    case Recibo::Cupom: {
        r.linha(K("TOTAL REMESSA...: ") + soma(c.linhas, "QTDE").curto() + K("  |  ") + valor(remessa));
        // before any return nothing is known to be back or sold: blank, as on the A4 page
        const bool retornou = !c.v("TOTALVENDA").isNull();
        r.linha(K("TOTAL DEVOLVIDO.: ") + (retornou ? soma(c.linhas, "QTDEDEV").curto() + K("  |  ") + valor(remessa - venda) : QString()));
        r.linha(K("TOTAL VENDIDO...: ") + (retornou ? soma(c.linhas, "QTDEVEND").curto() + K("  |  ") + valor(venda) : QString()));
        break;
    }
    case Recibo::Remessa: r.linha(K("TOTAL REMESSA: ") + valor(remessa)); break;
    case Recibo::Venda: r.linha(K("TOTAL VENDA: ") + valor(venda)); break;
    }
    r.linha(regra(w));
    if (!c.faturas.empty()) {
        r.centrada(K("FATURAS"));
        for (const QVariantMap& f : c.faturas)
            r.linha(f.value(K("PARCELA")).toString() + K("   ") + f.value(K("VENCTO")).toDate().toString(K("dd/MM/yyyy")) + K("   ") +
                    dinheiro_consig(f.value(K("VALOR"))));
        r.linha(regra(w));
    }
    r.vazias(2);
    r.centrada(QString(23, u'-'));
    r.centrada(K("ASSINATURA DO CLIENTE"));
    r.vazias(1);
    r.centrada(K("AGRADECEMOS A PREFERENCIA"));
    r.centrada(K("VOLTE SEMPRE"));
    r.vazias(9);
    return r;
}

int colunas_recibo() { return config::coluna(K("V_MOD_CUPOMCOL")).trimmed().toInt(); }

void registra_impressao_consignacao()
{
    email::registra_anexo(K("consig"), [](const email::Documento& d, const QString& arquivo) {
        const auto c = le_consig_impressa(DM->Database, d.id);
        if (!c)
            throw email::ErroAnexo(K("Consignação não encontrada."));
        report::Printout p = folha_consignacao(*c, config::cabecalho(), QDateTime::currentDateTime());
        impressos::poe_cabecalho(p);
        if (!report::layout(p).savePdf(arquivo))
            throw email::ErroAnexo(K("Não foi possível gravar o arquivo %1.").arg(arquivo));
    });
}

} // namespace consignacao
