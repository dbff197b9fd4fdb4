#include "reports/comissao/GeraRelOrcamentoForm.h"

#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Slot.h"
#include "reports/comissao/RelComissaoForm.h"
#include "reports/comissao/comissao.h"

#include <QButtonGroup>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString SO(const char* s) { return QString::fromUtf8(s); }

// A group of radios in the filter grid, the first `padrao` checked.
QButtonGroup* radios(QWidget* dono, QGridLayout* grade, const QString& titulo, const QString& nome, const QStringList& itens, int padrao,
                     int linha)
{
    auto* g = new QGroupBox(titulo, dono);
    g->setObjectName(nome);
    auto* l = new QGridLayout(g);
    auto* botoes = new QButtonGroup(g);
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], g);
        b->setObjectName(nome + SO("_%1").arg(i));
        botoes->addButton(b, i);
        l->addWidget(b, i % 3, i / 3);
        b->setChecked(i == padrao);
    }
    grade->addWidget(g, linha, 0, 1, 4);
    return botoes;
}

// "por Data..." and "a" with both dates today.
void datas(QWidget* dono, QGridLayout* grade, const QString& rotulo, int linha, ui::DateEdit*& de, ui::DateEdit*& ate)
{
    de = new ui::DateEdit(dono);
    de->setObjectName(SO("sDateEdit1"));
    ate = new ui::DateEdit(dono);
    ate->setObjectName(SO("sDateEdit2"));
    de->setDate(QDate::currentDate());
    ate->setDate(QDate::currentDate());
    auto* l = new QHBoxLayout;
    l->addWidget(de);
    l->addWidget(new QLabel(SO("a"), dono));
    l->addWidget(ate);
    l->addStretch();
    grade->addWidget(new QLabel(rotulo, dono), linha, 0);
    grade->addLayout(l, linha, 1, 1, 3);
}

// The order's group takes the name the quote dialogs give it.
void renomeiaOrdens(QDialog& d, const QString& nome)
{
    if (auto* g = d.findChild<QGroupBox*>(SO("sRadioGroup2"))) {
        g->setObjectName(nome);
        for (QRadioButton* b : g->findChildren<QRadioButton*>())
            b->setObjectName(b->objectName().replace(SO("sRadioGroup2"), nome));
    }
}

} // namespace

TGeraRelOrcamentoForm::TGeraRelOrcamentoForm(QWidget* parent)
    : TGeraRelBaseForm(SO("Relatório de Orçamentos"), SO("RELATÓRIO DE ORÇAMENTOS"), parent)
{
    setObjectName(SO("GeraRelOrcamentoForm"));
    cliente_ = texto(SO("Cliente"), SO("sEdit4"), 0);
    vendedor_ = vendedor(1, SO("relorcamento"), SO("tx_id_func"), SO("tx_nome_func"));
    auto* nome = findChild<QLineEdit*>(SO("tx_nome_func"));
    connect(vendedor_, &QLineEdit::textEdited, nome, &QLineEdit::clear);
    auto* busca = new QPushButton(SO("..."), grupoFiltros);
    busca->setObjectName(SO("bt_busca_func"));
    busca->setAutoDefault(false);
    busca->setMaximumWidth(30);
    filtros()->addWidget(busca, 1, 4);
    // the button opens the lookup whatever the box holds; a lookup left without a choice keeps it
    connect(busca, &QPushButton::clicked, this, ui::slot([this, nome] {
                const QString antes = vendedor_->text();
                vendedor_->clear();
                Q_EMIT vendedor_->returnPressed();
                if (nome->text().isEmpty())
                    vendedor_->setText(antes);
            }));
    datas(grupoFiltros, filtros(), SO("por Data do Orçamento"), 2, de_, ate_);
    status_ = radios(grupoFiltros, filtros(), SO("Status"), SO("sRadioGroup1"),
                     {SO("Todos"), SO("Aguard. Aprovação"), SO("Aprovado"), SO("Aprovado/Concluído"), SO("Não Aprovado")}, 2, 3);
    defineOrdens({SO("Empresa"), SO("Nº do Orçamento"), SO("Data de Emissão"), SO("Cliente"), SO("Vendedor"), SO("Status")}, 2);
    renomeiaOrdens(*this, SO("sRadioGroup3"));
}

db::Consulta TGeraRelOrcamentoForm::consulta() const
{
    auto f = filtro<FiltroOrcamentos>();
    f.de = de_->date();
    f.ate = ate_->date();
    if (status_->checkedId() > 0)
        f.status = status_->checkedButton()->text();
    // the id as typed filters, looked up or not
    f.vendedor = idDe(vendedor_);
    f.cliente = cliente_->text();
    return relatorio_orcamentos(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelOrcamentoForm::relatorio() const
{
    auto rel = std::make_unique<TRelOrc2Form>();
    rel->setFiltro(filtro_orcamentos(de_->date(), ate_->date()));
    return rel;
}

report::Document TGeraRelOrcamentoForm::monta(TRelBaseForm& rel, db::Query& q) const
{
    if (!q.isOpen())
        q.open();
    comissao::Linhas l{q.columns(), q.fetchAll()};
    static_cast<TRelComissaoLayout&>(rel).setTotais({{SO("qrlbl6"), comissao::reais(comissao::soma(l, SO("VALORTOTAL3")))}});
    return rel.gera(l.colunas, std::move(l.linhas));
}

TGeraRelComissaoOrcForm::TGeraRelComissaoOrcForm(QWidget* parent)
    : TGeraRelBaseForm(SO("Relatório de Comissão (Orçamentos)"), SO("RELATÓRIO DE COMISSÃO - ORÇAMENTOS"), parent)
{
    setObjectName(SO("GeraRelComissaoOrcForm"));
    // any company may be reported on here
    setTravaEmpresa(false);
    vendedor_ = vendedor(0, SO("relcomiorc"), SO("tx_id_func"), SO("tx_nome_func"));
    nome_ = findChild<QLineEdit*>(SO("tx_nome_func"));
    // the name shown is always the id's, so the sheet never names another seller
    connect(vendedor_, &QLineEdit::textEdited, nome_, &QLineEdit::clear);
    connect(vendedor_, &QLineEdit::editingFinished, this, ui::slot([this] {
                if (vendedor_->text().trimmed().isEmpty())
                    nome_->clear();
            }));
    datas(grupoFiltros, filtros(), SO("por Data"), 1, de_, ate_);
    status_ = radios(grupoFiltros, filtros(), SO("Status"), SO("sRadioGroup1"),
                     {SO("Aprovado"), SO("Aprovado e Aprovado/Concluído"), SO("Aprovado/Concluído")}, 1, 2);
    defineOrdens({SO("Empresa"), SO("Nº Orçamento"), SO("Data"), SO("Cliente")}, 1);
}

bool TGeraRelComissaoOrcForm::confere()
{
    if (nome_->text().isEmpty()) {
        ui::mensagem(SO("Vendedor de preenchimento obrigatório!"), SO("ATENÇÃO"), ui::Icon::Error);
        return false;
    }
    if (!de_->date().isValid()) {
        ui::mensagem(SO("Data do orçamento de preenchimento obrigatório!"), SO("ERRO"), ui::Icon::Error);
        return false;
    }
    return true;
}

db::Consulta TGeraRelComissaoOrcForm::consulta() const
{
    auto f = filtro<FiltroComissaoOrc>();
    f.funcionario = idDe(vendedor_).value_or(0);
    f.de = de_->date();
    f.ate = ate_->date();
    f.status = StatusComissaoOrc(std::max(0, status_->checkedId()));
    return comissao_orcamento(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelComissaoOrcForm::relatorio() const
{
    auto rel = std::make_unique<TRelComissaoOrcForm>();
    rel->setFiltro(filtro_comissao(PapelComissao::Vendedor, nome_->text(), SO("DATA DO ORÇAMENTO"), de_->date(), ate_->date()));
    return rel;
}

report::Document TGeraRelComissaoOrcForm::monta(TRelBaseForm& rel, db::Query& q) const
{
    if (!q.isOpen())
        q.open();
    comissao::Linhas l{q.columns(), q.fetchAll()};
    const auto somas = comissao::completa(comissao::Fonte::Orcamento, l);
    static_cast<TRelComissaoLayout&>(rel).setTotais({{SO("qrl_total_venda"), comissao::reais(comissao::soma(l, SO("VALORPROD")))},
                                                      {SO("qrl_total_comissao"), comissao::reais(somas.value(SO("VLCOMI")))},
                                                      {SO("qrl_total_serv"), comissao::reais(comissao::soma(l, SO("VALORSERV")))},
                                                      {SO("qrl_total_comissaos"), comissao::reais(somas.value(SO("VLCOMIS")))}});
    return rel.gera(l.colunas, std::move(l.linhas));
}
