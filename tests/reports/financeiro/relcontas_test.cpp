#include "platform/ui/DateEdit.h"
#include "reports/financeiro/RelContasForm.h"
#include "reports/financeiro/extrato_contas.h"
#include "tests/reports/Apoio.h"
#include "tests/support/Controles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

// A bank account with movements before, on both ends of and after March 2024, a cash account, a
// second company's bank account and an account whose only movement was reversed.
class RelContasTest : public RelTest
{
protected:
    void SetUp() override
    {
        RelTest::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("update config set contapadraofat = 81 where empresa = 1"));
        DM->abre_empresa(1);
        for (const char* c : {"(81, 'BANCO DO BRASIL', 'Conta Corrente', 1)", "(82, 'CAIXA LOJA', 'Dinheiro', 1)",
                              "(83, 'BANCO FILIAL', 'Conta Corrente', 2)", "(84, 'BANCO ESTORNADO', 'Conta Corrente', 1)"})
            exec(QStringLiteral("insert into contas (idconta, nome, tipo, empresa) values ") + QString::fromLatin1(c));
        const char* movs[] = {
            "(1, 81, '2024-02-29', 'Depósito inicial', 100)", "(2, 81, '2024-03-01', 'Recebimento', 50)",
            "(3, 81, '2024-03-31', 'Pagamento', -30)",        "(4, 81, '2024-04-01', 'Depois', 999)",
            "(5, 82, '2024-03-10', 'Venda balcão', 40)",      "(6, 83, '2024-01-01', 'Abertura', 10)",
            "(7, 83, '2024-03-15', 'Filial', 70)",            "(8, 84, '2024-03-05', 'Estornado', null)",
        };
        for (const char* m : movs)
            exec(QStringLiteral("insert into icontas (idiconta, idconta, data, descricao, valor) values ") + QString::fromUtf8(m));
    }

    // "<account>:<description>=<value>" a row, an empty value as "-"
    static QStringList linhas(const std::vector<QVariantList>& v)
    {
        QStringList r;
        for (const QVariantList& l : v)
            r << l[0].toString() + u':' + l[3].toString() + u'=' + (l[10].isNull() ? QStringLiteral("-") : QString::number(l[10].toDouble()));
        return r;
    }

    void direitos(int permcaixas, int restringe)
    {
        exec(QStringLiteral("update nivelacesso set fin_mov_permcaixas = :p where descricao = (select perfilacesso from usuarios "
                            "where idusuario = 1)"),
             {{QStringLiteral("p"), permcaixas}});
        entra(restringe);
    }
};

TEST_F(RelContasTest, StatementRowsWithTheBalancesOfBankAccounts)
{
    const QDate de(2024, 3, 1), ate(2024, 3, 31);
    const ContaMov banco{81, QStringLiteral("BANCO DO BRASIL"), QStringLiteral("Conta Corrente")};
    const ContaMov caixa{82, QStringLiteral("CAIXA LOJA"), QStringLiteral("Dinheiro")};
    const ContaMov estornado{84, QStringLiteral("BANCO ESTORNADO"), QStringLiteral("Conta Corrente")};
    struct Caso
    {
        const char* nome;
        std::vector<QVariantList> linhas;
        QStringList esperado;
        double entradas, saidas;
    } casos[] = {
        {"detailed, both ends of the period", extrato_conta(DM->Database, banco, true, de, ate),
         {"81:SALDO ANTERIOR=100", "81:Recebimento=50", "81:Pagamento=-30", "81:SALDO=120"}, 50, -30},
        {"simple", extrato_conta(DM->Database, banco, false, de, ate), {"81:Recebimento=50", "81:Pagamento=-30"}, 50, -30},
        {"cash account", extrato_conta(DM->Database, caixa, true, de, ate), {"82:Venda balcão=40"}, 40, 0},
        {"reversed only", extrato_conta(DM->Database, estornado, true, de, ate),
         {"84:SALDO ANTERIOR=0", "84:Estornado=-", "84:SALDO=0"}, 0, 0},
        {"every company's accounts", extrato_todas_contas(DM->Database, true, de, ate, std::nullopt),
         {"81:SALDO ANTERIOR=100", "81:Recebimento=50", "81:Pagamento=-30", "81:SALDO=120", "82:Venda balcão=40",
          "83:SALDO ANTERIOR=10", "83:Filial=70", "83:SALDO=80", "84:SALDO ANTERIOR=0", "84:Estornado=-", "84:SALDO=0"},
         160, -30},
        {"one company's accounts, simple", extrato_todas_contas(DM->Database, false, de, ate, 1),
         {"81:Recebimento=50", "81:Pagamento=-30", "82:Venda balcão=40", "84:Estornado=-"}, 90, -30},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(linhas(c.linhas), c.esperado);
        const TotaisExtrato t = totais_extrato(c.linhas);
        EXPECT_DOUBLE_EQ(t.entradas, c.entradas);
        EXPECT_DOUBLE_EQ(t.saidas, c.saidas);
    }
    EXPECT_DOUBLE_EQ(saldo_conta(DM->Database, 81), 1119);
    EXPECT_EQ(carrega_contas(DM->Database, 1).size(), 3u);
}

TEST_F(RelContasTest, OneAccountPrintsItsBalancesAndTotals)
{
    Previas previas(pasta());
    TRelContasForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    auto* conta = achar<QComboBox>(f, "sDBLookupComboBox1");
    EXPECT_EQ(conta->currentText(), QStringLiteral("BANCO DO BRASIL"));
    EXPECT_EQ(conta->count(), 3);
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE CONTA"));
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 3, 1));
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 3, 31));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    EXPECT_TRUE(previas.docs[0].landscape());
    QString t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE CONTA"),
                            QStringLiteral("CONTA: BANCO DO BRASIL - DATA: 01/03/2024 À 31/03/2024"), QStringLiteral("DATA EMISSÃO"),
                            QStringLiteral("FORMA DE PAGTO."), QStringLiteral("SALDO ANTERIOR"), QStringLiteral("** R$ 100,00 **"),
                            QStringLiteral("Recebimento"), QStringLiteral("R$ 50,00"), QStringLiteral("Pagamento"), QStringLiteral("SALDO"),
                            QStringLiteral("** R$ 120,00 **"), QStringLiteral("EMPRESA: 1 - EMPRESA MODELO"),
                            QStringLiteral("[+] ENTRADAS: R$ 50,00"), QStringLiteral("[-] SAÍDAS:"), QStringLiteral("TOTAL DO PERÍODO: R$ 20,00"),
                            QStringLiteral("SALDO ATUAL DA CONTA: R$ 1.119,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Depois")));

    conta->setCurrentIndex(conta->findText(QStringLiteral("CAIXA LOJA")));
    achar<QComboBox>(f, "sComboBox1")->setCurrentIndex(1);
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 2u);
    EXPECT_FALSE(previas.docs[1].landscape());
    t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("Venda balcão"), QStringLiteral("R$ 40,00"), QStringLiteral("TOTAL DO PERÍODO: R$ 40,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("SALDO")));
}

TEST_F(RelContasTest, TodasFollowsTheUsersRights)
{
    const auto todas = [&](int permcaixas, int restringe, Previas& previas) {
        direitos(permcaixas, restringe);
        TRelContasForm f;
        f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
        EXPECT_TRUE(abre(f));
        auto* marca = achar<QCheckBox>(f, "sCheckBox1");
        auto* conta = achar<QComboBox>(f, "sDBLookupComboBox1");
        if (permcaixas == 2) {
            EXPECT_FALSE(marca->isEnabled());
            EXPECT_FALSE(conta->isEnabled());
            EXPECT_EQ(conta->currentText(), QStringLiteral("BANCO DO BRASIL"));
            return QString();
        }
        marca->setChecked(true);
        EXPECT_FALSE(conta->isEnabled());
        marca->setChecked(false);
        EXPECT_TRUE(conta->isEnabled());
        marca->setChecked(true);
        achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 3, 1));
        achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 3, 31));
        achar<QPushButton>(f, "sBitBtn1")->click();
        return previas.texto();
    };
    Previas previas(pasta());
    const QString todasEmpresas = todas(1, 2, previas);
    EXPECT_TRUE(emOrdem(todasEmpresas, {QStringLiteral("DATA: 01/03/2024 À 31/03/2024"), QStringLiteral("CONTA: BANCO DO BRASIL"),
                                        QStringLiteral("** R$ 100,00 **"), QStringLiteral("TOTAL DO PERÍODO: R$ 20,00"),
                                        QStringLiteral("SALDO ATUAL DA CONTA: R$ 1.119,00"), QStringLiteral("CONTA: CAIXA LOJA"),
                                        QStringLiteral("TOTAL DO PERÍODO: R$ 40,00"), QStringLiteral("CONTA: BANCO FILIAL"),
                                        QStringLiteral("TOTAL DO PERÍODO: R$ 70,00"), QStringLiteral("CONTA: BANCO ESTORNADO"),
                                        QStringLiteral("[+] ENTRADAS: R$ 160,00"), QStringLiteral("TOTAL DO PERÍODO: R$ 130,00")}))
        << todasEmpresas.toStdString();
    EXPECT_FALSE(todasEmpresas.contains(QStringLiteral("EMPRESA:")));
    const QString suaEmpresa = todas(1, 1, previas);
    EXPECT_FALSE(suaEmpresa.contains(QStringLiteral("BANCO FILIAL"))) << suaEmpresa.toStdString();
    EXPECT_TRUE(suaEmpresa.contains(QStringLiteral("TOTAL DO PERÍODO: R$ 60,00"))) << suaEmpresa.toStdString();
    const size_t antes = previas.docs.size();
    todas(2, 2, previas);
    EXPECT_EQ(previas.docs.size(), antes);
}
