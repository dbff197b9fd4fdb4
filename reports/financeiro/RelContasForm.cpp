/*
 * Asks for one account or every account, a period and a detailed or simple model, and turns the
 * choices into a statement of account movements. Each time the dialog is shown, the user's rights
 * are applied again and the accounts of the first chosen company are reloaded. confere judges the
 * choices, relatorio makes the empty layout, and monta fills that same layout with rows from the
 * extrato functions. The selector and contas_ are filled together and share their indexes.
 */
#include "reports/financeiro/RelContasForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/sessao.h"
#include "platform/ui/DateEdit.h"
#include "reports/financeiro/RelContas2Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

TRelContasForm::TRelContasForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Mov. de Contas"), QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE CONTA"), parent)
{
    setObjectName(QStringLiteral("RelContasForm"));
    zebra_ = new QCheckBox(QStringLiteral("Zebrado"), grupoFiltros);
    zebra_->setObjectName(QStringLiteral("ckZebra"));
    zebra_->setChecked(true);
    filtros()->addWidget(zebra_, 0, 0);
    conta_ = new QComboBox(grupoFiltros);
    conta_->setObjectName(QStringLiteral("sDBLookupComboBox1"));
    conta_->setMinimumWidth(260);
    auto* rotulo = new QLabel(QStringLiteral("Conta:"), grupoFiltros);
    rotulo->setBuddy(conta_);
    filtros()->addWidget(rotulo, 1, 0);
    filtros()->addWidget(conta_, 1, 1, 1, 2);
    todas_ = new QCheckBox(QStringLiteral("Todas"), grupoFiltros);
    todas_->setObjectName(QStringLiteral("sCheckBox1"));
    filtros()->addWidget(todas_, 1, 3);
    // A user denied the right keeps a disabled selector even when the box is unticked, so the
    // handler has to test the right as well as the tick.
    connect(todas_, &QCheckBox::toggled, this, [this](bool marcada) {
        conta_->setEnabled(!marcada && !negado(direitos::FIN_MOV_PERMCAIXAS));
    });
    filtros()->addWidget(new QLabel(QStringLiteral("por Data"), grupoFiltros), 2, 0);
    periodo(de_, ate_, 2, 1, 3);
    de_->setDate(QDate::currentDate());
    ate_->setDate(QDate::currentDate());
    modelo_ = lista(QStringLiteral("Modelo"), {QStringLiteral("Modelo Detalhado"), QStringLiteral("Modelo Simples")}, 0,
                    QStringLiteral("sComboBox1"), 3);
}

void TRelContasForm::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        // kept to the default account: neither the selector nor every account's statement
        const bool soPadrao = negado(direitos::FIN_MOV_PERMCAIXAS);
        conta_->setEnabled(!soPadrao && !todas_->isChecked());
        // A tick left from an earlier show is taken off here, because the box is disabled next and
        // could not be cleared by hand.
        if (soPadrao)
            todas_->setChecked(false);
        todas_->setEnabled(!soPadrao);
        carrega_contas();
    }
    TGeraRelBaseForm::showEvent(e);
}

void TRelContasForm::carrega_contas()
{
    // With the sEdit2 box missing or empty, or no company chosen, the selector and contas_ both
    // keep what they had, so their indexes still agree.
    const auto* nomes = findChild<QLineEdit*>(QStringLiteral("sEdit2"));
    const auto ids = empresas();
    if (!nomes || nomes->text().isEmpty() || !ids || ids->isEmpty())
        return;
    // The leading :: is needed: the member of the same name would otherwise hide the free function
    // that runs the query.
    contas_ = ::carrega_contas(DM->Database, ids->front());
    conta_->clear();
    for (const ContaMov& c : contas_)
        conta_->addItem(c.nome, c.id);
    // When the default account is not among the company's accounts, findData gives -1 and nothing
    // stays selected; contaEscolhida is then empty and confere refuses a one-account statement.
    conta_->setCurrentIndex(conta_->findData(config::conta_padrao_fat()));
}

bool TRelContasForm::detalhado() const { return modelo_->currentIndex() == 0; }

std::optional<ContaMov> TRelContasForm::contaEscolhida() const
{
    const int i = conta_->currentIndex();
    if (i < 0 || size_t(i) >= contas_.size())
        return std::nullopt;
    return contas_[size_t(i)];
}

// One account's statement without an account shown does nothing.
// The balances are carried from before the first day: a period typed backwards is refused.
bool TRelContasForm::confere()
{
    return (todas_->isChecked() || contaEscolhida().has_value()) && periodoEmOrdem(de_->date(), ate_->date());
}

std::unique_ptr<TRelBaseForm> TRelContasForm::relatorio() const
{
    // monta casts its layout to TRelContas2Form without a check, so the type made here and the
    // cast there must change together.
    auto rel = std::make_unique<TRelContas2Form>(detalhado(), todas_->isChecked());
    rel->setZebra(zebra_->isChecked());
    return rel;
}

report::Document TRelContasForm::monta(TRelBaseForm& base, db::Query&) const
{
    auto& rel = static_cast<TRelContas2Form&>(base);
    const QString datas = de_->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" À ") +
                          ate_->date().toString(QStringLiteral("dd/MM/yyyy"));
    if (todas_->isChecked()) {
        // a user kept to his company sees only its accounts
        const std::optional<int> empresa = usuario_restrito() ? std::optional<int>(DM->empresa()) : std::nullopt;
        std::map<int, double> saldos;
        std::vector<QVariantList> linhas = extrato_todas_contas(DM->Database, detalhado(), de_->date(), ate_->date(), empresa, &saldos);
        rel.setPeriodo(QStringLiteral("DATA: ") + datas);
        rel.setEmpresa(QString(), QString());
        rel.setSaldos(std::move(saldos));
        return rel.gera(colunas_extrato(), std::move(linhas));
    }
    // Relies on confere having held: with "Todas" unticked and no account selected there would be
    // no value to take.
    const ContaMov conta = *contaEscolhida();
    double atual = 0;
    std::vector<QVariantList> linhas = extrato_conta(DM->Database, conta, detalhado(), de_->date(), ate_->date(), &atual);
    rel.setPeriodo(QStringLiteral("CONTA: ") + conta.nome + QStringLiteral(" - DATA: ") + datas);
    // The totals are read from the rows before gera takes them by move; after that linhas has
    // nothing dependable left to sum.
    const TotaisExtrato t = totais_extrato(linhas);
    rel.setTotais(t.entradas, t.saidas, t.total());
    // The same condition under which extrato_conta writes atual; in the other cases it is still
    // the initial 0 and must not be printed as a balance.
    if (detalhado() && !conta.caixa())
        rel.setSaldoAtual(atual);
    return rel.gera(colunas_extrato(), std::move(linhas));
}
