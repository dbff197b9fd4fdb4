#include "core/DM.h"
#include "platform/ui/DateEdit.h"
#include "service_orders/busca/BuscaOSForm.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
void sql(const QString& s) { db::execute(DM->Database, s); }

// The values of one column of the dialog's rows, in grid order.
QStringList coluna_lista(ui::BuscaDialog& f, const char* campo)
{
    QStringList r;
    for (int i = 0; i < f.linhas(); ++i)
        r << f.linha(i).value(QString::fromLatin1(campo)).toString();
    return r;
}

void pesquisa(ui::BuscaDialog& f, int criterio, const QString& texto)
{
    f.findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(criterio);
    f.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->setText(texto);
    f.pesquisar();
}

struct Receptor : RecebeEquipamento
{
    bool editando = true;
    std::vector<EquipamentoEscolhido> equipamentos;
    QStringList descricoes;
    bool editandoOS() const override { return editando; }
    void recebe_equipamento(const EquipamentoEscolhido& e) override { equipamentos.push_back(e); }
    void recebe_descricao_equipamento(const QString& d) override { descricoes << d; }
};
} // namespace

class BuscaOSTest : public DmTest
{
};

TEST_F(BuscaOSTest, OrdersOfTheDayByDefaultThenByNumberCodeOrName)
{
    const QDate hoje = QDate::currentDate();
    struct O
    {
        int id, empresa;
        const char *nordem, *cod, *nome;
        QDate data;
    } ordens[] = {
        {1, 1, "000052", "0001", "MARIA D'AJUDA", hoje},       {2, 1, "000352", "0015", "JOSE 100% SILVA", hoje.addDays(-3)},
        {3, 1, "005200", "0115", "ANA", hoje},                 {4, 2, "000052", "0001", "DE OUTRA EMPRESA", hoje},
    };
    for (const O& o : ordens)
        db::execute(DM->Database, QStringLiteral("insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, datacadastro, situacao)"
                                                 " values (:i, :e, :n, :c, :nome, :d, 'Aberta')"),
                    {{"i", o.id}, {"e", o.empresa}, {"n", o.nordem}, {"c", o.cod}, {"nome", o.nome}, {"d", o.data}});
    UiScript ui;
    TBuscaOSForm f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Localizar Ordem de Serviço"));
    EXPECT_TRUE(f.porData()->isChecked());
    EXPECT_EQ(f.data()->date(), hoje);
    pesquisa(f, 0, QString());
    EXPECT_EQ(coluna_lista(f, "NORDEM"), (QStringList{"000052", "005200"}));

    f.porData()->setChecked(false);
    EXPECT_FALSE(f.data()->isEnabled());
    struct Caso
    {
        int criterio;
        const char* texto;
        QStringList esperado;
    } casos[] = {
        {0, "52", {"000052", "000352"}},     // numbers ending with it
        {1, "15", {"000352", "005200"}},     // client codes ending with it
        {2, "d'aj", {"000052"}},             // a quote in a name, upper-cased
        {2, "100%", {"000352"}},
        {2, "' or '1'='1", {}},
        {0, "_52", {"000052", "000352"}},    // "like": its wildcards act
    };
    for (const Caso& c : casos) {
        pesquisa(f, c.criterio, QString::fromUtf8(c.texto));
        EXPECT_EQ(coluna_lista(f, "NORDEM"), c.esperado) << c.texto;
    }
    EXPECT_TRUE(ui.messages().isEmpty());

    // "OK" hands the number back
    pesquisa(f, 0, QStringLiteral("352"));
    f.setLinhaAtual(0);
    f.confirmar();
    EXPECT_EQ(f.numero(), QStringLiteral("000352"));
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(BuscaOSTest, ClientEquipmentBySerialWholeAndCopiedOnlyWhileEditing)
{
    const char* ins = "insert into equipcli (idequipcli, empresa, codcli, codigo, descricao, marca, nserie, voltagem, campo1, status)"
                      " values (%1, %2, '%3', '%4', '%5', 'MARCA', '%6', '220', 'C1', 'Ativo')";
    sql(QString::fromLatin1(ins).arg(1).arg(1).arg("0001", "000001", "Impressora laser", "SN123"));
    sql(QString::fromLatin1(ins).arg(2).arg(1).arg("0001", "000002", "Notebook", "SN1234"));
    sql(QString::fromLatin1(ins).arg(3).arg(1).arg("0002", "000003", "Impressora de outro", "SN123"));
    Receptor r;
    TBuscaEquipForm f(&r, QStringLiteral("0001"));
    f.show(); // the search runs once when it opens
    EXPECT_EQ(coluna_lista(f, "CODIGO"), (QStringList{"000001", "000002"}));
    pesquisa(f, 2, QStringLiteral("SN123"));
    EXPECT_EQ(coluna_lista(f, "CODIGO"), QStringList{"000001"});
    pesquisa(f, 2, QStringLiteral("SN12%"));
    EXPECT_EQ(coluna_lista(f, "CODIGO"), (QStringList{"000001", "000002"}));
    pesquisa(f, 0, QStringLiteral("impressora"));
    EXPECT_EQ(coluna_lista(f, "CODIGO"), QStringList{"000001"});

    // viewing only: nothing copied, the dialog closes
    r.editando = false;
    f.setLinhaAtual(0);
    f.confirmar();
    EXPECT_TRUE(r.equipamentos.empty());
    EXPECT_EQ(f.result(), QDialog::Accepted);

    TBuscaEquipForm g(&r, QStringLiteral("0001"));
    g.show();
    r.editando = true;
    g.setLinhaAtual(1);
    g.confirmar();
    ASSERT_EQ(r.equipamentos.size(), 1u);
    EXPECT_EQ(r.equipamentos[0].descricao, QStringLiteral("Notebook"));
    EXPECT_EQ(r.equipamentos[0].nserie, QStringLiteral("SN1234"));
    EXPECT_EQ(r.equipamentos[0].voltagem, QStringLiteral("220"));
    EXPECT_EQ(r.equipamentos[0].campo1, QStringLiteral("C1"));
}

TEST_F(BuscaOSTest, EquipmentNamesContainingTheText)
{
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (1, 'Geladeira', 'EQUIP', 1)"));
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (2, 'Fogão', 'EQUIP', 1)"));
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (3, 'Geladeira', 'MARC', 1)"));
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (4, 'Gelágua', 'EQUIP', 2)"));
    Receptor r;
    TBuscaEquipOSForm f(&r);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Localizar Equipamento"));
    f.show();
    EXPECT_EQ(coluna_lista(f, "DESCRICAO"), (QStringList{"Fogão", "Geladeira"}));
    pesquisa(f, 0, QStringLiteral("gela"));
    EXPECT_EQ(coluna_lista(f, "DESCRICAO"), QStringList{"Geladeira"});
    f.setLinhaAtual(0);
    f.confirmar();
    EXPECT_EQ(r.descricoes, QStringList{"Geladeira"});
}
