#include "reports/comissao/GeraRelComissaoOSForm.h"

#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "reports/comissao/RelComissaoForm.h"

#include <QGroupBox>
#include <QRadioButton>

using comissao::Fonte;

namespace {
QString SX(const char* s) { return QString::fromUtf8(s); }
} // namespace

TGeraRelComissaoOSForm::TGeraRelComissaoOSForm(QWidget* parent)
    : TGeraRelComissaoBase(SX("Relatório de Comissão (OSs)"), SX("RELATÓRIO DE COMISSÃO (OS)"), parent)
{
    setObjectName(SX("GeraRelComissaoOSForm"));
    defineOrdens({SX("Empresa"), SX("Nº da OS"), SX("Data"), SX("Cliente")}, 1);
    // "Ordenar por" has its own name here: "Origem Comissão" takes the base's
    if (auto* g = findChild<QGroupBox*>(SX("sRadioGroup2"))) {
        g->setObjectName(SX("sRadioGroupORDEM"));
        for (QRadioButton* b : g->findChildren<QRadioButton*>())
            b->setObjectName(b->objectName().replace(SX("sRadioGroup2"), SX("sRadioGroupORDEM")));
    }
    funcionarios(0, {SX("relcomios"), SX("relcomios2")});
    datas(2);
    origens(3, {SX("OS (Data de Conclusão)"), SX("Contas a Receber (Data de Pagto)")}, {SX("Funcionário"), SX("Ordem de Serviço")},
            SX("sRadioGroup2"));
    situacoes(0, 4, 4);
    resize(720, 460);
}

Fonte TGeraRelComissaoOSForm::fonte() const
{
    if (origemComissao() == 1)
        return Fonte::OSDigitada;
    return origemRelatorio() == 1 ? Fonte::OSRecebimento : Fonte::OS;
}

db::Consulta TGeraRelComissaoOSForm::consulta() const
{
    auto f = filtroComissao<FiltroComissaoOS>();
    f.situacoes = situacoesMarcadas();
    switch (fonte()) {
    case Fonte::OSDigitada: return relos_os(f);
    case Fonte::OSRecebimento: return relreceber(f);
    default: return relos(f);
    }
}

std::unique_ptr<TRelBaseForm> TGeraRelComissaoOSForm::relatorio() const
{
    using P = TRelComissaoOSForm::Pagina;
    const Fonte f = fonte();
    auto rel = std::make_unique<TRelComissaoOSForm>(f == Fonte::OSRecebimento ? P::Recebimento : f == Fonte::OSDigitada ? P::Digitada : P::Percentual);
    rel->setFiltro(filtro_comissao(papel(), nomeFuncionario(), f == Fonte::OSRecebimento ? SX("DATA DE PAGAMENTO") : SX("DATA DE CONCLUSÃO"),
                                   de_->date(), ate_->date(), true));
    return rel;
}

report::Document TGeraRelComissaoOSForm::monta(TRelBaseForm& rel, db::Query& q) const
{
    if (!q.isOpen())
        q.open();
    comissao::Linhas l{q.columns(), q.fetchAll()};
    const Fonte f = fonte();
    const auto somas = comissao::completa(f, l);
    auto& layout = static_cast<TRelComissaoOSForm&>(rel);
    if (f == Fonte::OSRecebimento) {
        // an order received in several instalments adds its total once for each
        layout.setTotais({{SX("qrl_total_os"), comissao::reais(comissao::soma(l, SX("VLTOTAL")))},
                          {SX("qrl_total_comissao"), comissao::reais(somas.value(SX("VLCOMI")))}});
        return rel.gera(l.colunas, std::move(l.linhas));
    }
    const comissao::OcultoOS oculto = comissao::oculta_lados_zerados(l);
    layout.ocultaLados(oculto.produtos, oculto.servicos);
    // a total of 0 is not printed
    auto total = [&somas](const char* c) {
        const comissao::Decimal s = somas.value(SX(c));
        return s.arredondado(2).zero() ? QString() : comissao::reais(s);
    };
    layout.setTotais({{SX("qrl_total_servicos"), total("VLCOMS")}, {SX("qrl_total_produtos"), total("VLCOMP")}});
    return rel.gera(l.colunas, std::move(l.linhas));
}
