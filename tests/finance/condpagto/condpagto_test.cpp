/*
 * Drives the payment terms editor through its own widgets against the fixture's database and
 * checks the screen, the messages and the stored rows together. The form tests seed rows by SQL
 * before the form opens, press buttons by object name, and read back the messages that UiScript
 * collects. Two tests also pass a stored term through condicoes_pagto and termo_pagto into
 * gera_parcelas, so a term is judged by the instalments it yields. Another reaches the editor
 * through the screen registry instead of constructing it directly.
 */
#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "finance/condpagto/CondPagtoForm.h"
#include "finance/condpagto/condpagto.h"
#include "finance/telas.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"
#include "tests/support/Pastas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

class CondPagtoTest : public DmTest
{
};

// One form instance is carried from an empty list through a failed save, a good save, an edit and
// a deletion. The steps depend on each other: the later checks rely on the term typed in the
// earlier ones.
TEST_F(CondPagtoTest, TermsAreRegisteredWithTheirKindsRequiredFieldsAndDeletedAfterTheQuestion)
{
    // The form works for company 1, so the kind 102 and the term 50, both of company 2, are there
    // to be left out. That gives an empty grid and a combo with the blank item, Boleto and
    // Dinheiro.
    for (const char* s : {"insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (100, 'Boleto', 'ES', 'Boleto (a Prazo)', 1)",
                          "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (101, 'Dinheiro', 'ES', 'Dinheiro (a Vista)', 1)",
                          "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (102, 'Pix filial', 'ES', 'Outros (a Vista)', 2)",
                          "insert into codpagto (idcondpagto, codigo, descricao, empresa, qtdeparc) values (50, 'ZZ', 'Outra empresa', 2, 1)"})
        db::execute(DM->Database, QString::fromUtf8(s));
    // The seeds have to be committed because the last check counts rows through a second
    // connection, which cannot see uncommitted work.
    DM->Transaction().commitRetaining();
    UiScript ui;
    TCondPagtoForm f;
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Condições de Pagamento"));
    auto* grade = achar<QTableWidget>(f, "grid_codpagto");
    EXPECT_EQ(grade->rowCount(), 0) << "another company's terms are not listed";
    auto* especie = achar<QComboBox>(f, "ESPECIE");
    EXPECT_EQ(especie->count(), 3) << "an empty first item and the company's two kinds";
    EXPECT_EQ(especie->itemText(1), QStringLiteral("Boleto"));

    clica(f, "bt_cadastrar");
    auto* codigo = achar<QLineEdit>(f, "CODIGO");
    EXPECT_EQ(QApplication::focusWidget(), codigo);
    auto* qtde = achar<QLineEdit>(f, "QTDEPARC");
    EXPECT_EQ(qtde->text(), QStringLiteral("1"));
    EXPECT_FALSE(qtde->isEnabled()) << "instalment boxes wait for \"a Prazo\"";
    clica(f, "bt_gravar");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Campo \"Código\" de preenchimento obrigatório")});
    EXPECT_EQ(ui.messages().value(0).title, QStringLiteral("ATENÇÃO"));
    // Key events are sent instead of setText because the upper-casing under test is applied to
    // typed input: "3x" must arrive as "3X".
    QTest::keyClicks(codigo, QStringLiteral("3x"));
    EXPECT_EQ(codigo->text(), QStringLiteral("3X"));
    clica(f, "bt_gravar");
    // The message list has not been cleared since the first refusal, so the newest entry is the
    // one to compare.
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Campo \"Descrição\" de preenchimento obrigatório"));
    achar<QLineEdit>(f, "DESCRICAO")->setText(QStringLiteral("30/60/90"));
    achar<QCheckBox>(f, "PRAZO")->setChecked(true);
    EXPECT_TRUE(qtde->isEnabled());
    // The field still holds the default "1". Without emptying it, the typed digit would join that
    // text and the result would not be a plain "3".
    qtde->setText(QString());
    QTest::keyClicks(qtde, QStringLiteral("-3"));
    EXPECT_EQ(qtde->text(), QStringLiteral("3")) << "no negative count can be typed";
    achar<QLineEdit>(f, "INTDIAS")->setText(QStringLiteral("30"));
    achar<QLineEdit>(f, "VENCINICIAL")->setText(QStringLiteral("30"));
    achar<QLineEdit>(f, "PENTRADA")->setText(QStringLiteral("10,5"));
    especie->setCurrentIndex(1);
    // Alt+Return pressed inside the combo saves the record just as the button does: afterwards the
    // save button is disabled and the grid has its first row.
    QTest::keyClick(especie, Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(achar<QPushButton>(f, "bt_gravar")->isEnabled());
    EXPECT_EQ(grade->rowCount(), 1);

    // Reading through another connection proves that the form committed the save itself; the
    // form's own connection would show the row even if it were still pending.
    auto outro = segundoTerminal();
    db::Query q(*outro, QStringLiteral("select codigo, descricao, prazo, qtdeparc, intdias, vencinicial, pentrada, especie, especie2, empresa"
                                       " from codpagto where empresa = 1"));
    q.open();
    // The typed "10,5" uses a decimal comma and is stored as the number 10.5, the ticked box is
    // stored as "S", and especie2 stays null.
    EXPECT_EQ(q.fetchAll(), (std::vector<db::Row>{{"3X", "30/60/90", "S", 3, 30, 30, 10.5, "Boleto", QVariant(), 1}}));

    // the saved term plans as it says
    QStringList colunas;
    const auto termos = condicoes_pagto(DM->Database, 1, colunas);
    const auto plano = documentos::gera_parcelas(money::Decimal(1000), termo_pagto(termos.at(0), colunas), QDate(2026, 1, 1), QStringLiteral("Boleto"),
                                     documentos::ModoParcelas::Arredonda, QDate(2026, 1, 1));
    // Amounts are compared in cents: 10.5 % of 1000.00 is 105.00, hence 10500.
    EXPECT_EQ(plano->parcelas.at(0).valor.valor(), 10500);
    // The second due date is 60 days after the base date, the 30 initial days plus one interval of
    // 30: January 1 to January 31, then to March 2, as February 2026 has 28 days.
    EXPECT_EQ(plano->parcelas.at(1).vencto, QDate(2026, 3, 2));

    QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
    clica(f, "bt_alterar");
    EXPECT_TRUE(f.grab().save(pasta_build() + QStringLiteral("/screenshots/condpagto.png")));
    clica(f, "bt_cancelar");

    ui.clear();
    // Only one answer is queued. The first click on delete uses it and the row stays; the second
    // click gets the script's default answer, and the row goes.
    ui.answer(ui::Answer::No);
    clica(f, "bt_excluir");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Deseja excluir o registro selecionado?\n30/60/90")});
    EXPECT_EQ(ui.messages().value(0).title, QStringLiteral("Excluir"));
    EXPECT_EQ(grade->rowCount(), 1);
    clica(f, "bt_excluir");
    EXPECT_EQ(grade->rowCount(), 0);
    // The count is not filtered by company, so the 1 left is the other company's term 50, which
    // the deletion must not touch.
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from codpagto")).toInt(), 1);
}

TEST_F(CondPagtoTest, AnEntryStoredWithABinaryFloatsTailIsTakenAtItsTwoDecimals)
{
    db::execute(DM->Database, QStringLiteral("insert into codpagto (idcondpagto, codigo, descricao, qtdeparc, pentrada, empresa)"
                                             " values (1, '3X', 'ENTRADA', 3, 33.33000183105469, 1)"));
    QStringList colunas;
    const auto termos = condicoes_pagto(DM->Database, 1, colunas);
    const struct
    {
        double total;
        // Expected instalments in cents, entry first. For 59.70 the entry is 19.898, rounded to
        // 19.90, and the other 39.80 splits evenly. For 150.03 the entry is 50.00 and the
        // remaining 100.03 cannot be halved in whole cents, so the last instalment carries the
        // extra one: 50.01 and 50.02.
        std::vector<std::int64_t> linhas;
    } casos[] = {
        {59.70, {1990, 1990, 1990}},
        // 33.33 % of 150.03 is 50.004999: the float's tail would round the entry up a cent
        {150.03, {5000, 5001, 5002}},
    };
    for (const auto& c : casos) {
        const auto plano = documentos::gera_parcelas(money::Decimal::de_double(c.total), termo_pagto(termos.at(0), colunas), QDate(2026, 1, 1), {}, documentos::ModoParcelas::Arredonda,
                                         QDate(2026, 1, 1));
        // Ends the test here when no plan comes back, since the loop below dereferences it.
        ASSERT_TRUE(plano);
        std::vector<std::int64_t> v;
        for (const documentos::Parcela& p : plano->parcelas)
            v.push_back(p.valor.valor());
        EXPECT_EQ(v, c.linhas) << c.total;
    }
}

TEST_F(CondPagtoTest, TheApplicationMenuEntryFindsTheEditor)
{
    // The registry is emptied first, so the entry found below can only come from
    // registra_telas_finance.
    telas::limpa();
    registra_telas_finance();
    const telas::Dialogo* d = telas::dialogo(QStringLiteral("TCondPagtoForm"));
    ASSERT_NE(d, nullptr);
    // The dialog is made without a parent, so no Qt object would delete it; the unique_ptr owns
    // it.
    std::unique_ptr<QDialog> f(d->fabrica(nullptr));
    EXPECT_NE(qobject_cast<TCondPagtoForm*>(f.get()), nullptr);
}

// An entry above the whole amount (or below nothing) is no term: refused at "Gravar", the typed
// value kept, the stored term as it was.
TEST_F(CondPagtoTest, AnEntryPercentageOutsideZeroToAHundredIsRefused)
{
    // The stored 10 is the baseline that must survive the refused saves.
    db::execute(DM->Database, QStringLiteral("insert into codpagto (idcondpagto, codigo, descricao, empresa, qtdeparc, prazo, pentrada)"
                                             " values (60, '2X', 'ENTRADA + 1', 1, 2, 'S', 10)"));
    DM->Transaction().commitRetaining();
    UiScript ui;
    TCondPagtoForm f;
    f.show();
    auto* grade = achar<QTableWidget>(f, "grid_codpagto");
    ASSERT_EQ(grade->rowCount(), 1);
    auto* entrada = achar<QLineEdit>(f, "PENTRADA");
    // One value far over the limit, one just a hundredth over it, and one below zero.
    for (const char* p : {"150", "100,01", "-5"}) {
        ui.clear();
        grade->setCurrentCell(0, 0);
        clica(f, "bt_alterar");
        // setText bypasses any validator on the field, so even "-5" reaches the check made on
        // saving.
        entrada->setText(QString::fromLatin1(p));
        clica(f, "bt_gravar");
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Percentual de entrada inválido: informe um valor entre 0 e 100.")}) << p;
        EXPECT_EQ(entrada->text(), QString::fromLatin1(p));
        EXPECT_TRUE(achar<QPushButton>(f, "bt_gravar")->isEnabled()) << "still editing";
        EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select pentrada from codpagto where idcondpagto = 60")).toDouble(), 10.0);
        // A refused save leaves the form in edit mode, so the edit is cancelled before the next
        // pass selects the row and starts again.
        clica(f, "bt_cancelar");
    }
    ui.clear();
    grade->setCurrentCell(0, 0);
    clica(f, "bt_alterar");
    // The upper limit itself is valid: 100 is saved without a message.
    entrada->setText(QStringLiteral("100"));
    clica(f, "bt_gravar");
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select pentrada from codpagto where idcondpagto = 60")).toDouble(), 100.0);
}

// The sales order refuses a discount past 100 % and a surcharge past 1000 % at its save: the term
// refuses them at "Gravar", by caption, the typed value kept and the stored term as it was.
TEST_F(CondPagtoTest, ADiscountOrSurchargeAnOrderWouldRefuseIsRefusedByItsCaption)
{
    db::execute(DM->Database, QStringLiteral("insert into codpagto (idcondpagto, codigo, descricao, empresa, qtdeparc, prazo, descaplicar,"
                                             " acraplicar) values (61, '3X', 'TRES VEZES', 1, 3, 'S', 5, 2)"));
    DM->Transaction().commitRetaining();
    const QString desconto = QStringLiteral("Percentual inválido em \"Aplicar desconto de\": informe um valor de 0 a 100.");
    const QString acrescimo = QStringLiteral("Percentual inválido em \"Aplicar acréscimo de\": informe um valor de 0 a 1000.");
    struct Caso
    {
        const char* campo;
        const char* valor;
        QString recusa; // empty: saved
    };
    // The order matters: the refusals run first against the seeded 5 and 2, then the two exact
    // limits are saved and stay in the row for the final check.
    const std::vector<Caso> casos = {
        {"DESCAPLICAR", "150", desconto},  {"DESCAPLICAR", "-10", desconto},          {"DESCAPLICAR", "100,01", desconto},
        {"ACRAPLICAR", "-5", acrescimo},   {"ACRAPLICAR", "1000000000000000", acrescimo}, {"ACRAPLICAR", "1000,5", acrescimo},
        {"DESCAPLICAR", "100", {}},        {"ACRAPLICAR", "1000", {}},
    };
    UiScript ui;
    TCondPagtoForm f;
    f.show();
    auto* grade = achar<QTableWidget>(f, "grid_codpagto");
    ASSERT_EQ(grade->rowCount(), 1);
    // Joins both percentages into one text, "5|2" at the start, so a single comparison also
    // notices a change in the field that was not edited.
    const auto guardado = [] {
        return db::scalar(DM->Database, QStringLiteral("select cast(descaplicar as integer) || '|' || cast(acraplicar as integer) from codpagto where idcondpagto = 61")).toString();
    };
    for (const Caso& c : casos) {
        ui.clear();
        // Read again for each case because an accepted save moves the baseline, from "5|2" to
        // "100|2" and then to "100|1000".
        const QString antes = guardado();
        grade->setCurrentCell(0, 0);
        clica(f, "bt_alterar");
        auto* campo = achar<QLineEdit>(f, c.campo);
        campo->setText(QString::fromLatin1(c.valor));
        clica(f, "bt_gravar");
        if (c.recusa.isEmpty()) {
            EXPECT_TRUE(ui.texts().isEmpty()) << c.campo << " " << c.valor;
            EXPECT_NE(guardado(), antes) << c.campo << " " << c.valor;
            // An accepted save has already ended the edit, so the cancel at the bottom of the loop
            // is for refused cases only.
            continue;
        }
        EXPECT_EQ(ui.texts(), QStringList{c.recusa}) << c.valor;
        EXPECT_EQ(campo->text(), QString::fromLatin1(c.valor));
        EXPECT_TRUE(achar<QPushButton>(f, "bt_gravar")->isEnabled()) << "still editing";
        EXPECT_EQ(guardado(), antes) << c.valor;
        clica(f, "bt_cancelar");
    }
    // Both limits are present together, so saving the surcharge did not disturb the discount saved
    // before it.
    EXPECT_EQ(guardado(), QStringLiteral("100|1000"));
}
