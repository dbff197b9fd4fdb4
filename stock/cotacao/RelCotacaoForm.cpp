#include "stock/cotacao/RelCotacaoForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/impressos/impressos.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Messages.h"

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
QString texto(const QVariantMap& m, const char* coluna) { return m.value(QString::fromLatin1(coluna)).toString(); }

std::optional<report::Printout> printout_da_cotacao(const QVariant& idcotacao)
{
    const auto d = cotacao::dados_impressao(DM->Database, idcotacao);
    if (!d)
        return std::nullopt;
    TRelCotacaoForm r(*d);
    impressos::poe_cabecalho(r.printout(), config::timbrado_cotacao());
    return r.printout();
}

} // namespace

TRelCotacaoForm::TRelCotacaoForm(const cotacao::Impressao& d)
{
    using F = report::Printout::Field;
    const QVariantMap& c = d.cotacao;
    p_.name = S("Cotação");
    p_.title = S("PEDIDO DE COTAÇÃO");
    p_.fields = {
        {F{S("Nº do Pedido:"), texto(c, "NCOTACAO"), 60}, F{S("Emissão:"), c.value(S("DATAEMISSAO")).toDate().toString(S("dd/MM/yyyy")), 60},
         F{S("Responsável:"), texto(c, "FUNCIONARIO")}},
        {F{QString(), S("Solicitamos à V.S.as. apresentar-nos suas melhores condições para o fornecimento dos itens abaixo:")}},
    };
    p_.lines.title = S("ITENS");
    p_.lines.columns = {{S("Código"), 22},
                        {S("Descrição dos Produtos"), 0, Qt::AlignLeft, true},
                        {S("UN"), 10, Qt::AlignHCenter},
                        {S("Qtde."), 18, Qt::AlignRight},
                        {S("Unitário"), 24, Qt::AlignRight},
                        {S("Valor Total"), 26, Qt::AlignRight},
                        {S("Observações"), 40, Qt::AlignLeft, true}};
    // each line is two lines tall: room for the supplier to write
    for (const QVariantMap& i : d.itens)
        p_.lines.rows.push_back({texto(i, "NPROD"), texto(i, "DESCRICAO"), texto(i, "UN"),
                                 documentos::decimal(i.value(S("QTDE"))).curto(), QString(), QString(), S("\n")});
    p_.notesLabel = S("Observações Finais");
    p_.notes = texto(c, "OBS");
}

report::Document TRelCotacaoForm::gera() const
{
    return report::layout(p_);
}

void mostra_relatorio_cotacao(const QVariant& idcotacao, QWidget* parent)
{
    const auto p = printout_da_cotacao(idcotacao);
    if (!p) {
        ui::mensagem(S("Registro não localizado!"), S("ERRO"), ui::Icon::Error);
        return;
    }
    report::preview(report::layout(*p), parent);
}

bool pdf_relatorio_cotacao(const QVariant& idcotacao, const QString& arquivo)
{
    const auto p = printout_da_cotacao(idcotacao);
    return p && report::layout(*p).savePdf(arquivo);
}
