#include "reports/comissao/GeraRelComissaoForm.h"

#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "reports/comissao/RelComissaoForm.h"

#include <QLineEdit>

using comissao::Fonte;

namespace {
QString SG(const char* s) { return QString::fromUtf8(s); }
} // namespace

TGeraRelComissaoForm::TGeraRelComissaoForm(QWidget* parent)
    : TGeraRelComissaoBase(SG("Relatório de Comissão (Vendas)"), SG("RELATÓRIO DE COMISSÃO - PEDIDOS"), parent)
{
    setObjectName(SG("GeraRelComissaoForm"));
    funcionarios(0, {SG("relcomivenda"), SG("relcomivendas")});
    datas(2);
    origens(3, {SG("Vendas (Data do Pedido)"), SG("Contas a Receber (Data de Pagto)")},
            {SG("Funcionário"), SG("Item (Listagem)"), SG("Item (Agrupado)")}, SG("sRadioGroup3"));
    defineOrdens({SG("Empresa"), SG("Nº do Pedido"), SG("Data"), SG("Cliente")}, 1);
}

Fonte TGeraRelComissaoForm::fonte() const
{
    switch (origemComissao()) {
    case 1: return Fonte::Itens;
    case 2: return Fonte::ItensAgrupado;
    default: return origemRelatorio() == 1 ? Fonte::Recebimento : Fonte::Pedido;
    }
}

bool TGeraRelComissaoForm::confere()
{
    if (fonte() == Fonte::Itens || fonte() == Fonte::ItensAgrupado) {
        if (findChild<QLineEdit*>(SG("tx_nome_func"))->text().isEmpty()) {
            ui::mensagem(SG("Vendedor de preenchimento obrigatório!"), SG("ERRO"), ui::Icon::Error);
            return false;
        }
    } else if (!confereFuncionario()) {
        return false;
    }
    // the message speaks of the order date, payment dates too
    return confereData(SG("Data do pedido de preenchimento obrigatório!"));
}

db::Consulta TGeraRelComissaoForm::consulta() const
{
    const auto f = filtroComissao<FiltroComissao>();
    switch (fonte()) {
    case Fonte::Recebimento: return comissao_recebimento(f);
    case Fonte::Itens: return comissao_itens(f);
    case Fonte::ItensAgrupado: return comissao_itens_agrupado(f);
    default: return comissao_pedido(f);
    }
}

std::unique_ptr<TRelBaseForm> TGeraRelComissaoForm::relatorio() const
{
    using P = TRelComissaoForm::Pagina;
    const Fonte f = fonte();
    const P p = f == Fonte::Recebimento ? P::Recebimento : f == Fonte::Itens ? P::Itens : f == Fonte::ItensAgrupado ? P::Agrupado : P::Pedido;
    auto rel = std::make_unique<TRelComissaoForm>(p);
    rel->setFiltro(filtro_comissao(papel(), nomeFuncionario(), f == Fonte::Recebimento ? SG("DATA DE PAGAMENTO") : SG("DATA DO PEDIDO"),
                                   de_->date(), ate_->date()));
    return rel;
}

report::Document TGeraRelComissaoForm::monta(TRelBaseForm& rel, db::Query& q) const
{
    if (!q.isOpen())
        q.open();
    comissao::Linhas l{q.columns(), q.fetchAll()};
    const Fonte f = fonte();
    if (f == Fonte::ItensAgrupado)
        l = comissao::agrupa_itens(l);
    const auto somas = comissao::completa(f, l);
    // the documents' own totals, summed exactly as the commissions
    auto soma = [&l](const char* coluna) { return comissao::reais(comissao::soma(l, SG(coluna))); };
    auto r = [&somas](const char* c) { return comissao::reais(somas.value(SG(c))); };
    QMap<QString, QString> totais;
    switch (f) {
    case Fonte::Pedido:
        totais = {{SG("qrl_total_venda"), soma("TOTALPROD")}, {SG("qrl_total_comissao"), r("VLCOMI")},
                  {SG("qrl_total_serv"), soma("TOTALSERV")}, {SG("qrl_total_comissaos"), r("VLCOMIS")}};
        break;
    case Fonte::Recebimento:
        // an order paid in several instalments adds its total once for each
        totais = {{SG("qrl_total_venda2"), soma("TOTALVENDA")}, {SG("qrl_total_comissao2"), r("VLCOMI")}};
        break;
    case Fonte::Itens: totais = {{SG("qrl_total_comissao3"), r("VLCOMISSAO")}}; break;
    default: totais = {{SG("qrl_total_comissao4"), r("VLCOMISSAO")}}; break;
    }
    auto& layout = static_cast<TRelComissaoLayout&>(rel);
    layout.setTotais(totais);
    return rel.gera(l.colunas, std::move(l.linhas));
}
