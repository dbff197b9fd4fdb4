// A report whose date box is left empty filters what its heading says: an empty first date has no
// lower bound, an empty last date no upper bound. Each report dialog is run as a user runs it and
// its PDF read back against sums taken straight from the tables for the period the heading states.

#include "platform/ui/DateEdit.h"
#include "reports/comissao/GeraRelComissaoOSForm.h"
#include "reports/financeiro/GeraRelContasForm.h"
#include "reports/financeiro/GeraRelContasPlanoForm.h"
#include "reports/financeiro/RelContasForm.h"
#include "platform/report/Format.h"
#include "tests/reports/Apoio.h"
#include "tests/support/Controles.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace datas_abertas {

QString T(const char* t) { return QString::fromUtf8(t); }
const QDate kFimJaneiro(2027, 1, 31);
const QDate kInicioJaneiro(2027, 1, 1);

QString reais(double v) { return report::formatNumber(v, QStringLiteral("R$ #,##0.00")); }

// Rows on both sides of January 2027 in every table the reports read.
class DatasAbertasTest : public RelTest
{
protected:
    void SetUp() override
    {
        RelTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* p : {"(901, null, '1', 'RECEITAS', 'Receitas')", "(902, 901, '1.01', 'VENDAS', 'Receitas')",
                              "(910, null, '2', 'DESPESAS', 'Despesas')", "(911, 910, '2.01', 'ALUGUEL', 'Despesas')"})
            exec(T("insert into planodeconta (idplanoconta, idcontamae, codhierarquia, descricao, tipo) values ") + T(p));
        exec(T("update planodeconta set descricao2 = descricao"));
        // id, name, status, issued, due, paid, value, value paid
        const char* contas[] = {
            "(1, 'Dezembro', 'Paga', '2026-11-20', '2026-12-10', '2026-12-10', 100, 100)",
            "(2, 'Janeiro', 'Paga', '2026-12-20', '2027-01-31', '2027-01-31', 40, 40)",
            "(3, 'Fevereiro', 'Paga', '2027-01-10', '2027-02-01', '2027-02-05', 7, 7)",
            "(4, 'Aberta', 'a Pagar', '2027-01-02', '2027-01-15', null, 25, null)",
        };
        for (const char* c : contas) {
            QString v = T(c).chopped(1);
            exec(T("insert into contaspag (idcontapag, nomeconta, situacao, datacad, datavencto, datapag, valor, valorpag, empresa,"
                   " idplanoconta, grupo) values ") + v + T(", 1, 911, 'ALUGUEL')"));
            v.replace(T("'Paga'"), T("'Recebida'")).replace(T("'a Pagar'"), T("'a Receber'"));
            exec(T("insert into contasrec (idcontarec, nomeconta, situacao, datacad, datavencto, datapag, valor, valorpag, empresa,"
                   " idplanoconta, grupo) values ") + v + T(", 1, 902, 'VENDAS')"));
        }
        // a bank account that holds 79: 100 before January, −30 in it, 9 after it
        exec(T("update config set contapadraofat = 81 where empresa = 1"));
        DM->abre_empresa(1);
        exec(T("insert into contas (idconta, nome, tipo, empresa) values (81, 'BANCO', 'Conta Corrente', 1)"));
        for (const char* m : {"(1, 81, '2026-12-01', 'Depósito', 100)", "(2, 81, '2027-01-10', 'Tarifa', -30)",
                              "(3, 81, '2027-02-10', 'Crédito', 9)"})
            exec(T("insert into icontas (idiconta, idconta, data, descricao, valor) values ") + T(m));
        // a seller's service orders, with the commissions typed on each
        exec(T("insert into funcionarios (idfuncionario, empresa, nome, vendedor, tecnico, comvenda, comservico)"
               " values (4, 1, 'DIVA', 'Sim', 'Não', 0, 10)"));
        exec(T("insert into ostipo (idostipo, empresa, situacao) values (1, 1, 'Concluída')"));
        for (const char* o : {"(1, '0001', '2026-12-15', 3)", "(2, '0002', '2027-01-20', 5)", "(3, '0003', '2027-02-02', 11)"})
            exec(T("insert into ordemservico (idordem, nordem, dataconclusao, comos, empresa, vlpecas, vlservicos, comprod, situacao,"
                   " idvendedor, vltotal) values ") + T(o).chopped(1) + T(", 1, 0, 100, 0, 'Concluída', 4, 100)"));
        DM->Transaction().commitRetaining();
    }
};

// Dates on the dialog's two boxes; an invalid one empties its box.
void datas(QWidget& f, const QDate& de, const QDate& ate)
{
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(de);
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(ate);
}

void escolhe(QWidget& f, const char* nome, const QString& texto)
{
    auto* c = achar<QComboBox>(f, nome);
    c->setCurrentIndex(c->findText(texto));
}

} // namespace datas_abertas

namespace da = datas_abertas;
using datas_abertas::DatasAbertasTest;

TEST_F(DatasAbertasTest, EachReportWithAnEmptyDateBoxFiltersThePeriodItsHeadingStates)
{
    // what the tables hold for a period, straight from them, bounded on the date column given
    const auto direto = [](const QString& sql, const QString& coluna, const QDate& de, const QDate& ate) {
        QString s = sql;
        QVariantHash p;
        if (de.isValid()) {
            s += da::T(" and ") + coluna + da::T(" >= :de");
            p.insert(da::T("de"), de);
        }
        if (ate.isValid()) {
            s += da::T(" and ") + coluna + da::T(" <= :ate");
            p.insert(da::T("ate"), ate);
        }
        return db::scalar(DM->Database, s, p).toDouble();
    };
    struct Caso
    {
        const char* nome;
        std::function<std::unique_ptr<QDialog>()> dialogo; // opened, filters set but the dates
        QDate de, ate;
        QStringList texto;     // in order in the PDF
        QStringList ausentes;  // nowhere in it
        QStringList presentes; // anywhere in it
    };
    const QString pagar = da::T("select sum(valor) from contaspag where empresa = 1"), receber = da::T("select sum(valor) from contasrec where empresa = 1");
    const QString pagas = da::T("select sum(valorpag) from contaspag where empresa = 1 and datapag is not null");
    const QString movimentos = da::T("select sum(valor) from icontas where idconta = 81");
    const QString comissoes = da::T("select sum(comos) from ordemservico where idvendedor = 4");
    const auto listagem = [](bool lado_pagar) {
        return [lado_pagar]() -> std::unique_ptr<QDialog> {
            std::unique_ptr<TGeraRelBaseForm> f;
            if (lado_pagar)
                f = std::make_unique<TGeraRelContasPagarForm>();
            else
                f = std::make_unique<TGeraRelContasReceberForm>();
            f->defineEmpresa(da::T("1"), da::T("EMPRESA MODELO"));
            EXPECT_TRUE(abre(*f));
            da::escolhe(*f, "sRadioGroup1", da::T("Todos"));
            da::escolhe(*f, "sRadioGroup2", da::T("Vencimento"));
            return f;
        };
    };
    const auto plano = []() -> std::unique_ptr<QDialog> {
        auto f = std::make_unique<TGeraRelContasPagar2Form>();
        f->defineEmpresa(da::T("1"), da::T("EMPRESA MODELO"));
        EXPECT_TRUE(abre(*f));
        return f;
    };
    const auto extrato = []() -> std::unique_ptr<QDialog> {
        auto f = std::make_unique<TRelContasForm>();
        f->defineEmpresa(da::T("1"), da::T("EMPRESA MODELO"));
        EXPECT_TRUE(abre(*f));
        return f;
    };
    const auto todas = [extrato]() -> std::unique_ptr<QDialog> {
        auto f = extrato();
        achar<QCheckBox>(*f, "sCheckBox1")->setChecked(true);
        return f;
    };
    const auto comissao = []() -> std::unique_ptr<QDialog> {
        auto f = std::make_unique<TGeraRelComissaoOSForm>();
        f->defineEmpresa(da::T("1"), da::T("EMPRESA MODELO"));
        EXPECT_TRUE(abre(*f));
        digita(*f, "tx_id_func", da::T("4"));
        QTest::keyClick(achar<QLineEdit>(*f, "tx_id_func"), Qt::Key_Return);
        achar<QListWidget>(*f, "sCheckListBox1")->item(0)->setCheckState(Qt::Checked);
        clica(*f, "sRadioGroup2_1"); // the commissions typed on the orders
        return f;
    };
    const std::vector<Caso> casos = {
        {"receivables due by a day", listagem(false), {}, da::kFimJaneiro,
         {da::T("Filtro por data de vencimento: ao dia 31/01/2027"), da::T("Valor Total:"),
          da::reais(direto(receber, da::T("datavencto"), {}, da::kFimJaneiro))},
         {da::T("Fevereiro")},
         {da::T("Dezembro"), da::T("Janeiro"), da::T("Aberta")}},
        {"payables due from a day", listagem(true), da::kInicioJaneiro, {},
         {da::T("Filtro por data de vencimento: 01/01/2027 ao dia"), da::T("Valor Total:"),
          da::reais(direto(pagar, da::T("datavencto"), da::kInicioJaneiro, {}))},
         {da::T("Dezembro")},
         {da::T("Janeiro"), da::T("Fevereiro"), da::T("Aberta")}},
        {"paid by the chart of accounts up to a day", plano, {}, da::kFimJaneiro,
         {da::T("2.01 ALUGUEL ") + da::reais(direto(pagas, da::T("datapag"), {}, da::kFimJaneiro)), da::T("VALOR TOTAL:"),
          da::reais(direto(pagas, da::T("datapag"), {}, da::kFimJaneiro))},
         {da::reais(147)}},
        {"a statement up to a day opens at 0 from the first movement", extrato, {}, da::kFimJaneiro,
         {da::T("Depósito"), da::T("Tarifa"), da::T("SALDO"), da::T("** ") + da::reais(direto(movimentos, da::T("data"), {}, da::kFimJaneiro)) + da::T(" **"),
          da::T("TOTAL DO PERÍODO: ") + da::reais(direto(movimentos, da::T("data"), {}, da::kFimJaneiro))},
         {da::T("00/00/0000"), da::T("SALDO ANTERIOR"), da::T("Crédito")}},
        {"a statement from a day runs to the last movement", extrato, da::kInicioJaneiro, {},
         {da::T("SALDO ANTERIOR"), da::T("** ") + da::reais(direto(movimentos, da::T("data"), {}, da::kInicioJaneiro.addDays(-1))) + da::T(" **"), da::T("Tarifa"),
          da::T("Crédito"), da::T("10/02/2027"), da::T("** ") + da::reais(direto(movimentos, da::T("data"), {}, {})) + da::T(" **")},
         {da::T("00/00/0000"), da::T("Depósito")}},
        {"every account's statement up to a day", todas, {}, da::kFimJaneiro,
         {da::T("Depósito"), da::T("Tarifa"), da::T("SALDO"), da::T("** ") + da::reais(direto(movimentos, da::T("data"), {}, da::kFimJaneiro)) + da::T(" **")},
         {da::T("00/00/0000"), da::T("SALDO ANTERIOR"), da::T("Crédito")}},
        {"service-order commission counted from the beginning", comissao, {}, da::kFimJaneiro,
         {da::T("VENDEDOR: DIVA - DATA DE CONCLUSÃO: À 31/01/2027"), da::T("0001"), da::T("0002"),
          da::reais(direto(comissoes, da::T("dataconclusao"), {}, da::kFimJaneiro))},
         {da::T("0003")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Previas previas(pasta());
        UiScript caixas;
        const std::unique_ptr<QDialog> f = c.dialogo();
        da::datas(*f, c.de, c.ate);
        clica(*f, "sBitBtn1");
        EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'\n').toStdString();
        ASSERT_EQ(previas.docs.size(), 1u);
        const QString t = previas.texto();
        EXPECT_TRUE(emOrdem(t, c.texto));
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(t.contains(a)) << a.toStdString() << " in:\n" << t.toStdString();
        for (const QString& a : c.presentes)
            EXPECT_TRUE(t.contains(a)) << a.toStdString() << " not in:\n" << t.toStdString();
    }
}
