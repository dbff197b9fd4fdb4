#include "stock/compras/RelCompraForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/impressos/impressos.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Messages.h"

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
QString texto(const QVariantMap& m, const char* coluna) { return m.value(QString::fromLatin1(coluna)).toString(); }
// an empty amount prints as 0,00
QString numero(const QVariant& v, const QString& mascara) { return report::formatValue(v.isNull() ? QVariant(0) : v, mascara); }
QString dinheiro(const QVariant& v) { return numero(v, S("R$ #,##0.00")); }

QString qtde(const QVariant& v) { return documentos::decimal(v).curto(); }

std::optional<report::Printout> printout_da_compra(const QVariant& idcompra)
{
    const auto d = compras::dados_impressao(DM->Database, idcompra);
    if (!d)
        return std::nullopt;
    TRelCompraForm r(*d, config::casas_decimais_produto());
    const bool timbrado = config::timbrado_compra();
    impressos::poe_cabecalho(r.printout(), timbrado);
    return r.printout();
}

} // namespace

TRelCompraForm::TRelCompraForm(const compras::Impressao& d, int casas)
{
    using F = report::Printout::Field;
    const QVariantMap& c = d.compra;
    const QVariantMap& f = d.fornecedor;
    p_.name = S("Impressão de Compra");
    p_.title = S("PEDIDO DE COMPRA");
    QString fornecedor = texto(c, "FORNECEDOR");
    if (!texto(f, "FANTASIA").isEmpty())
        fornecedor += S(" / ") + texto(f, "FANTASIA");
    QString cidade = texto(f, "CIDADE");
    if (!texto(f, "UF").isEmpty())
        cidade += S(" / ") + texto(f, "UF");
    const QString fones = (texto(f, "FONE1") + u' ' + texto(f, "FONE2")).trimmed();
    p_.fields = {
        {F{S("Fornecedor:"), fornecedor}},
        {F{S("Data:"), c.value(S("DATAPEDIDO")).toDate().toString(S("dd/MM/yyyy")), 60}, F{S("Nº do Pedido:"), texto(c, "NCOMPRA"), 60},
         F{S("Comprador:"), texto(c, "COMPRADOR")}},
        {F{S("Transportadora:"), texto(c, "TRANSPORTADORA")}},
        {F{S("CNPJ / CPF:"), texto(f, "CNPJCPF"), 90}, F{S("Insc. Estadual:"), texto(f, "IE")}},
        {F{S("Endereço:"), texto(f, "ENDERECO"), 120}, F{S("Bairro:"), texto(f, "BAIRRO")}},
        {F{S("Cidade:"), cidade, 90}, F{S("CEP:"), texto(f, "CEP")}},
        {F{S("Telefone:"), fones, 90}, F{S("E-mail:"), texto(f, "EMAIL1")}},
    };
    const QString unitario = impressos::mascara_preco(casas);
    p_.lines.title = S("ITENS");
    p_.lines.columns = {{S("Código Forn."), 24},
                        {S("Código"), 20},
                        {S("Descrição dos Produtos"), 0, Qt::AlignLeft, true},
                        {S("UN"), 10, Qt::AlignHCenter},
                        {S("Qtde."), 18, Qt::AlignRight},
                        {S("Unitário"), 30, Qt::AlignRight},
                        {S("Valor Total"), 28, Qt::AlignRight}};
    for (const QVariantMap& i : d.itens)
        p_.lines.rows.push_back({texto(i, "CODFORNE"), texto(i, "NPROD"), texto(i, "DESCRICAO"), texto(i, "UN"), qtde(i.value(S("QTDE"))),
                                 numero(i.value(S("VALORPROD")), unitario),
                                 dinheiro(i.value(S("VALORTOTAL")))});
    p_.totals = {{S("Total dos Produtos:"), dinheiro(c.value(S("VLPROD")))},
                 {S("Frete / Deslocamento:"), dinheiro(c.value(S("VLFRETE")))},
                 {S("Desconto:"), dinheiro(c.value(S("DESCONTO")))},
                 {S("Valor Total:"), dinheiro(c.value(S("VLTOTAL"))), true}};
    p_.notesLabel = S("Observações Finais");
    p_.notes = texto(c, "OBS");
    p_.signatures = {{QString(), S("Assinatura do Responsável")}};
}

report::Document TRelCompraForm::gera() const
{
    return report::layout(p_);
}

void mostra_relatorio_compra(const QVariant& idcompra, QWidget* parent)
{
    const auto p = printout_da_compra(idcompra);
    if (!p) {
        ui::mensagem(S("Registro não localizado!"), S("ERRO"), ui::Icon::Error);
        return;
    }
    report::preview(report::layout(*p), parent);
}

bool pdf_relatorio_compra(const QVariant& idcompra, const QString& arquivo)
{
    const auto p = printout_da_compra(idcompra);
    return p && report::layout(*p).savePdf(arquivo);
}
