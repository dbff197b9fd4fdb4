#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "platform/db/Record.h"
#include "platform/ui/Campos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DecimalSpinBox.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/EditorLinhas.h"
#include "platform/ui/Figura.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Grade.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Seam.h"
#include "platform/ui/Teclado.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QStyle>
#include <cmath>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

class KitTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        db::execute(DM->Database, QStringLiteral("create table kit (id integer not null primary key, t varchar(10), i integer, d date,"
                                                 " v numeric(15,2), o varchar(20), k integer, m varchar(100), sn char(1),"
                                                 " ud smallint, sim varchar(3))"));
        DM->Transaction().commitRetaining();
        db::execute(DM->Database, QStringLiteral("insert into kit values (1, 'abc', 7, '1980-02-29', 12.5, 'Bloqueado', 2, 'nota',"
                                                 " 'S', 2, 'Sim')"));
    }
};

TEST_F(KitTest, MapperShowsEachEncodingAndWritesOnlyWhatChanged)
{
    UiScript ui;
    QWidget w;
    ui::Campos c(&w);
    auto* t = c.texto(QStringLiteral("T"), 10);
    auto* i = c.inteiro(QStringLiteral("I"));
    auto* d = c.data(QStringLiteral("D"));
    auto* v = c.valor(QStringLiteral("V"));
    auto* o = c.opcao(QStringLiteral("O"), {QString(), QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    auto* k = c.chave(QStringLiteral("K"));
    k->addItem(QStringLiteral("Um"), 1);
    k->addItem(QStringLiteral("Dois"), 2);
    auto* m = c.memo(QStringLiteral("M"), 5);
    auto* sn = c.marca(QStringLiteral("SN"), QStringLiteral("sn"));
    auto* ud = c.marca(QStringLiteral("UD"), QStringLiteral("ud"), ui::Marca::UmDois);
    auto* sim = c.marca(QStringLiteral("SIM"), QStringLiteral("sim"), ui::Marca::SimNao);

    db::Record r(DM->Database, QStringLiteral("KIT"), QStringLiteral("ID"), QString(""));
    ASSERT_TRUE(r.load(1));
    c.poe(r);
    EXPECT_EQ(t->text(), QStringLiteral("abc"));
    EXPECT_EQ(i->text(), QStringLiteral("7"));
    EXPECT_EQ(d->text(), QStringLiteral("29/02/1980"));
    EXPECT_EQ(v->text(), QStringLiteral("12,50"));
    EXPECT_EQ(o->currentText(), QStringLiteral("Bloqueado")) << "a stored option the list lacks is shown";
    EXPECT_EQ(k->currentText(), QStringLiteral("Dois"));
    EXPECT_EQ(m->toPlainText(), QStringLiteral("nota"));
    EXPECT_TRUE(sn->isChecked());
    EXPECT_FALSE(ud->isChecked());
    EXPECT_TRUE(sim->isChecked());
    EXPECT_FALSE(c.alterado(r));
    EXPECT_FALSE(c.grava(r));
    EXPECT_TRUE(r.changedColumns().isEmpty());

    // each control changed is written in its column's encoding, and nothing else
    t->setText(QStringLiteral("abd"));
    ud->setChecked(true);
    sim->setChecked(false);
    sn->setChecked(false);
    k->setCurrentIndex(0);
    i->clear();
    o->setCurrentIndex(o->findText(QStringLiteral("Inativo")));
    m->setPlainText(QStringLiteral("uma nota longa")); // cut where the column's limit is
    EXPECT_EQ(m->toPlainText(), QStringLiteral("uma n"));
    EXPECT_TRUE(c.alterado(r));
    EXPECT_TRUE(c.grava(r));
    EXPECT_EQ(r.changedColumns(), (QStringList{"I", "K", "M", "O", "SIM", "SN", "T", "UD"}));
    r.post();
    db::Query q(DM->Database, QStringLiteral("select t, i, d, v, o, k, m, sn, ud, sim from kit"));
    q.open();
    EXPECT_EQ(q.row(), (db::Row{"abd", QVariant(), QDate(1980, 2, 29), 12.5, "Inativo", 1, "uma n", "N", 1, "Não"}));
    q.close();

    // the option added to show a stored value goes when another row is shown
    c.poe([](const QString& col) { return col == u"O" ? QVariant(QStringLiteral("Ativo")) : QVariant(); });
    EXPECT_EQ(o->findText(QStringLiteral("Bloqueado")), -1);
    EXPECT_FALSE(sn->isChecked());
    EXPECT_EQ(k->currentIndex(), -1);
    EXPECT_TRUE(ui.texts().isEmpty());
}

// A header laid out from the kit's table: each control made by the mapper in its cell, its caption
// on its left, bound to its column as the builders bind it.
TEST_F(KitTest, HeaderTableMakesBoundControlsInTheirCells)
{
    using C = ui::CampoCab;
    QWidget w;
    auto* g = new QGridLayout(&w);
    ui::Campos c(&w);
    c.monta(g, {{"T", "Texto:", C::Texto, 0, 0, 3, 4}, {"I", "Inteiro:", C::Inteiro, 1, 0}, {"D", "", C::Data, 1, 2},
                {"V", "Valor:", C::Numero, 2, 0, 1, 2}, {"O", "Opção:", C::ListaEditavel, 2, 2, 1, 6, {"Ativo", "Inativo"}},
                {"M", "Nota:", C::Memo, 3, 0, 3, 5}, {"X", "Só o rótulo", C::Rotulo, 4, 0}});
    auto celula = [&](int r, int col) {
        QLayoutItem* i = g->itemAtPosition(r, col);
        return i ? i->widget() : nullptr;
    };
    EXPECT_EQ(celula(0, 1), c.controle(QStringLiteral("T")));
    EXPECT_EQ(qobject_cast<QLabel*>(celula(0, 0))->text(), QStringLiteral("Texto:"));
    EXPECT_EQ(celula(0, 3), c.controle(QStringLiteral("T"))) << "over its span";
    EXPECT_EQ(celula(1, 2), c.controle(QStringLiteral("D"))) << "no caption: the control at its column";
    EXPECT_EQ(qobject_cast<QLabel*>(celula(4, 0))->text(), QStringLiteral("Só o rótulo"));
    EXPECT_EQ(c.controle(QStringLiteral("X")), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(c.controle(QStringLiteral("T")))->maxLength(), 4);
    EXPECT_EQ(qobject_cast<QComboBox*>(c.controle(QStringLiteral("O")))->lineEdit()->maxLength(), 6);
    EXPECT_EQ(qobject_cast<QComboBox*>(c.controle(QStringLiteral("O")))->count(), 2);

    db::Record r(DM->Database, QStringLiteral("KIT"), QStringLiteral("ID"), QString(""));
    ASSERT_TRUE(r.load(1));
    c.poe(r);
    EXPECT_EQ(qobject_cast<ui::MoneyEdit*>(c.controle(QStringLiteral("V")))->text(), QStringLiteral("12,50"));
    EXPECT_EQ(qobject_cast<ui::DateEdit*>(c.controle(QStringLiteral("D")))->date(), QDate(1980, 2, 29));
    qobject_cast<QLineEdit*>(c.controle(QStringLiteral("I")))->setText(QStringLiteral("8"));
    qobject_cast<QPlainTextEdit*>(c.controle(QStringLiteral("M")))->setPlainText(QStringLiteral("nota longa"));
    EXPECT_TRUE(c.grava(r));
    EXPECT_EQ(r.changedColumns(), (QStringList{"I", "M"}));
    EXPECT_EQ(r.value(QStringLiteral("I")), QVariant(8));
    EXPECT_EQ(r.value(QStringLiteral("M")), QVariant(QStringLiteral("nota ")));
}

// Another terminal's change under a save is named by the captions the window shows: a form's row,
// a grid row's label, the kit's header table, a check box's own text; the column where the
// window gives the control none.
TEST_F(KitTest, ARefusedSaveNamesEachFieldAsTheWindowCaptionsIt)
{
    using C = ui::CampoCab;
    QWidget w;
    auto* v = new QVBoxLayout(&w);
    auto* form = new QFormLayout;
    auto* grade = new QGridLayout;
    auto* cab = new QGridLayout;
    v->addLayout(form);
    v->addLayout(grade);
    v->addLayout(cab);
    ui::Campos c(&w);
    form->addRow(QStringLiteral("&Texto:"), c.texto(QStringLiteral("T"), 10));
    ui::linha(grade, 0, {{QStringLiteral("Inteiro:"), c.inteiro(QStringLiteral("I"))}, {QString(), c.opcao(QStringLiteral("O"), {QString(), QStringLiteral("Ativo")})}});
    grade->addWidget(c.marca(QStringLiteral("SN"), QStringLiteral("Bloqueado")), 1, 0);
    c.monta(cab, {{"V", "Valor:", C::Numero, 0, 0}});

    db::Record r(DM->Database, QStringLiteral("KIT"), QStringLiteral("ID"), QString(""));
    ASSERT_TRUE(r.load(1));
    c.poe(r);
    DM->Transaction().commitRetaining();
    {
        auto outro = segundoTerminal();
        db::execute(*outro, QStringLiteral("update kit set t = 'x', i = 1, o = 'y', sn = null, v = 1 where id = 1"));
        outro->transaction().commit();
    }
    qobject_cast<QLineEdit*>(c.controle(QStringLiteral("T")))->setText(QStringLiteral("abd"));
    qobject_cast<QLineEdit*>(c.controle(QStringLiteral("I")))->setText(QStringLiteral("8"));
    qobject_cast<QComboBox*>(c.controle(QStringLiteral("O")))->setCurrentText(QStringLiteral("Ativo"));
    qobject_cast<QCheckBox*>(c.controle(QStringLiteral("SN")))->setChecked(false);
    qobject_cast<ui::MoneyEdit*>(c.controle(QStringLiteral("V")))->setText(QStringLiteral("3,00"));
    ASSERT_TRUE(c.grava(r));
    try {
        r.update();
        FAIL() << "the other terminal's change was written over unseen";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Outro terminal alterou este registro depois que ele foi aberto "
                                                          "(Inteiro, O, Bloqueado, Texto, Valor).")))
            << e.message().toStdString();
    }
}

TEST_F(KitTest, NumberBoxesWriteNothingUntouchedAndExactlyWhatWasTypedAtTheirDecimals)
{
    db::execute(DM->Database, QStringLiteral("create table kitnum (id integer not null primary key, fator double precision,"
                                             " peso double precision, preco double precision, comissao double precision)"));
    DM->Transaction().commitRetaining();
    db::execute(DM->Database, QStringLiteral("insert into kitnum values (1, 0.08, 0.25, 10.27, 2.75)"));
    QWidget w;
    ui::Campos c(&w);
    auto* fator = c.valor(QStringLiteral("FATOR"), 10);
    auto* peso = c.valor(QStringLiteral("PESO"), 3);
    auto* preco = c.valor(QStringLiteral("PRECO"), 1); // a price setting of one decimal
    auto* comissao = c.valor(QStringLiteral("COMISSAO"), 1);
    db::Record r(DM->Database, QStringLiteral("KITNUM"), QStringLiteral("ID"), QString(""));
    ASSERT_TRUE(r.load(1));
    c.poe(r);
    EXPECT_EQ(preco->text(), QStringLiteral("10,3"));
    EXPECT_EQ(comissao->text(), QStringLiteral("2,8"));
    EXPECT_FALSE(c.alterado(r)) << "a box shows a value rounded; untouched it stands for the stored one";
    EXPECT_FALSE(c.grava(r));
    // leaving an untouched box keeps its value too
    preco->setFocus();
    fator->setFocus();
    EXPECT_FALSE(c.grava(r));

    fator->setText(QStringLiteral("0,0833333333"));
    peso->setText(QStringLiteral("0,252"));
    EXPECT_TRUE(c.grava(r));
    EXPECT_EQ(r.changedColumns(), (QStringList{"FATOR", "PESO"}));
    r.post();
    db::Query q(DM->Database, QStringLiteral("select fator, peso, preco, comissao from kitnum"));
    q.open();
    EXPECT_EQ(q.row(), (db::Row{0.0833333333, 0.252, 10.27, 2.75}));
    q.close();
    // a box emptied on purpose writes null; a new value typed over a rounded one is taken
    preco->setText(QStringLiteral("10,2"));
    comissao->clear();
    EXPECT_TRUE(c.grava(r));
    EXPECT_EQ(r.value(QStringLiteral("PRECO")), QVariant(10.2));
    EXPECT_FALSE(r.value(QStringLiteral("COMISSAO")).isValid());
    // a figure typed wrong is never written over the stored one, and the save says so
    preco->setText(QStringLiteral("1..5"));
    EXPECT_FALSE(c.grava(r));
    EXPECT_EQ(r.value(QStringLiteral("PRECO")), QVariant(10.2));
    UiScript ui;
    EXPECT_FALSE(c.confere());
    EXPECT_FALSE(c.validos());
    EXPECT_EQ(ui.texts(), QStringList{"Valor inválido, proceda a correção."});
}

// A figure typed is read as typed, never through its double: leaving the box shows the same
// figure with its thousands points (a double would make ",99" of 16 figures ",98"); a box made
// for a limit takes no more digits before the comma than the limit has.
TEST(MoneyEdit, AFigureIsReadAsTypedAndTakesNoMoreDigitsThanItsLimit)
{
    const auto sai = [](QWidget& w) {
        QFocusEvent e(QEvent::FocusOut);
        QApplication::sendEvent(&w, &e);
    };
    ui::MoneyEdit livre;
    QTest::keyClicks(&livre, QStringLiteral("99999999999999,99"));
    sai(livre);
    EXPECT_EQ(livre.text(), QStringLiteral("99.999.999.999.999,99"));
    EXPECT_EQ(livre.exato(), money::Decimal::le(QStringLiteral("99999999999999,99")));
    livre.clear();
    QTest::keyClicks(&livre, QStringLiteral("1.500"));
    sai(livre);
    EXPECT_EQ(livre.text(), QStringLiteral("1.500,00")) << "points are thousands";

    ui::MoneyEdit limitada;
    limitada.setLimite(*money::Decimal::le(QStringLiteral("9223372036854,77")));
    const struct
    {
        const char* digitado;
        const char* fica;
        const char* mostra;
    } casos[] = {{"99999999999999,99", "9999999999999,99", "9.999.999.999.999,99"},
                 {"9.999.999.999.999,99", "9.999.999.999.999,99", "9.999.999.999.999,99"},
                 {"-12345678901234", "-1234567890123", "-1.234.567.890.123,00"},
                 {"0,999", "0,99", "0,99"}};
    for (const auto& c : casos) {
        limitada.clear();
        QTest::keyClicks(&limitada, QString::fromLatin1(c.digitado));
        EXPECT_EQ(limitada.text(), QString::fromLatin1(c.fica)) << c.digitado;
        sai(limitada);
        EXPECT_EQ(limitada.text(), QString::fromLatin1(c.mostra)) << c.digitado;
    }
}

namespace {
void sai_da_caixa(QWidget& w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&w, &e);
}
// What a reader answered, as one text: the figure, or "nada".
QString figura(const std::optional<money::Decimal>& d) { return d ? d->curto() : QStringLiteral("nada"); }
QString figura(const QVariant& v) { return v.isValid() ? money::Decimal::de_double(v.toDouble()).curto() : QStringLiteral("nada"); }

// Each typed text and the one figure Decimal::le reads in it (nullptr: nothing).
const struct
{
    const char* digitado;
    const char* lido;
} kDigitados[] = {{"0.250", "0,25"},   {"00.250", "0,25"},   {"1.500", "1500"},    {"1.500,5", "1500,5"}, {"1.5", "1,5"},
                  {"12.34", "12,34"},  {"1.234.5", "1234,5"}, {"0,25", "0,25"},     {",5", "0,5"},         {"5,", "5"},
                  {"-3", "-3"},        {"0.250.000", nullptr}, {"1.23,56", nullptr}, {"1..5", nullptr},     {"-", nullptr},
                  {"", nullptr}};
} // namespace

// One typed text reads one figure, Decimal::le's, in every kind of number box: while it is typed,
// once the box is left (the text it then shows, decimal(), exato(), value()) and in its callers
// (a mapped column, the entry row's line); a text the rule refuses reads as nothing and stays.
TEST(MoneyEdit, EveryKindOfNumberBoxReadsATypedTextAsTheRuleDoes)
{
    QWidget janela;
    ui::Campos campos(&janela);
    ui::MoneyEdit* mapeada = campos.valor(QStringLiteral("V"), 2);
    ui::MoneyEdit limitada;
    limitada.setLimite(*money::Decimal::le(QStringLiteral("9223372036854,77")));
    ui::MoneyEdit taxa;
    taxa.setDecimaisMaximas(4);
    auto* entrada = new ui::LinhaEntrada(QStringLiteral("prod"), {2, 3, true, 100}, &janela);
    entrada->recalcula = [](ui::LinhaEntrada::Campo, ui::LinhaEntrada::Valores& v) { v.total = v.qtde * v.valor - v.descv; };
    entrada->campoValor()->setText(QStringLiteral("2,00"));
    const struct
    {
        const char* nome;
        ui::MoneyEdit* caixa;
        std::function<QVariant()> chamador; // what the box's caller reads
    } caixas[] = {
        {"mapeada", mapeada, [&] { return campos.le(QStringLiteral("V")); }},
        {"limitada", &limitada, [&] { return limitada.value(); }},
        {"taxa de 4 casas", &taxa, [&] { return taxa.value(); }},
        {"Qtde da entrada", entrada->campoQtde(),
         [&] {
             // the line's quantity (nothing counts as 0), and its total in step with it; a text
             // the rule refuses leaves the total at the last figure read on the way to it
             const ui::LinhaEntrada::Valores v = entrada->valores();
             const std::optional<money::Decimal> lida = entrada->campoQtde()->decimal();
             const QString t = entrada->campoQtde()->text();
             std::optional<money::Decimal> ultima;
             for (qsizetype n = t.size(); n > 0 && !ultima; --n)
                 ultima = money::Decimal::le(t.left(n));
             const money::Decimal qtde = lida ? v.qtde : ultima.value_or(money::Decimal()).arredondado(3);
             EXPECT_EQ(v.total, (qtde * money::Decimal(2)).arredondado(2)) << "total";
             EXPECT_EQ(v.qtde, lida.value_or(money::Decimal()));
             return lida ? QVariant(v.qtde.toDouble()) : QVariant();
         }},
    };
    for (const auto& k : caixas)
        for (const auto& d : kDigitados) {
            SCOPED_TRACE(std::string(k.nome) + " <- \"" + d.digitado + "\"");
            const QString lido = d.lido ? QString::fromLatin1(d.lido) : QStringLiteral("nada");
            k.caixa->setValue(7.0);
            k.caixa->selectAll();
            QTest::keyClick(k.caixa, Qt::Key_Backspace);
            QTest::keyClicks(k.caixa, QString::fromLatin1(d.digitado));
            ASSERT_EQ(k.caixa->text(), QString::fromLatin1(d.digitado));
            for (int vez = 0; vez < 2; ++vez) {
                SCOPED_TRACE(vez == 0 ? "while typed" : "once left");
                EXPECT_EQ(figura(k.caixa->decimal()), lido);
                EXPECT_EQ(figura(k.caixa->exato()), lido);
                EXPECT_EQ(figura(k.caixa->value()), lido);
                EXPECT_EQ(figura(k.chamador()), lido);
                sai_da_caixa(*k.caixa);
            }
            const int casas = k.caixa == entrada->campoQtde() ? 3 : 2;
            EXPECT_EQ(k.caixa->text(), d.lido ? ui::MoneyEdit::formata(*money::Decimal::le(lido), casas)
                                              : QString::fromLatin1(d.digitado))
                << "a refused text stays as typed";
        }

    // more places than the box takes: the figure it shows once left, whatever reads it and when
    auto* qtde = entrada->campoQtde();
    qtde->selectAll();
    QTest::keyClicks(qtde, QStringLiteral("12.3456"));
    EXPECT_EQ(figura(qtde->decimal()), QStringLiteral("12,346"));
    EXPECT_EQ(entrada->campoTotal()->text(), QStringLiteral("24,69"));
    sai_da_caixa(*qtde);
    EXPECT_EQ(qtde->text(), QStringLiteral("12,346"));
    EXPECT_EQ(figura(qtde->value()), QStringLiteral("12,346"));
    EXPECT_EQ(entrada->campoTotal()->text(), QStringLiteral("24,69"));

    // twenty digits: as many as the box's limit takes
    for (auto [caixa, fica] : {std::pair{mapeada, "123456789012345"}, {&limitada, "1234567890123"}}) {
        caixa->clear();
        QTest::keyClicks(caixa, QStringLiteral("12345678901234567890"));
        EXPECT_EQ(caixa->text(), QString::fromLatin1(fica));
        sai_da_caixa(*caixa);
        EXPECT_EQ(caixa->exato(), money::Decimal::le(QString::fromLatin1(fica)));
    }
}

// The spin boxes (rates, margins, millimetres) read by the same rule and show their value with
// Brazilian separators; a text the rule refuses, or past the range, is not taken.
TEST(DecimalSpinBox, ReadsATypedTextAsTheRuleDoesWithinItsRange)
{
    ui::DecimalSpinBox s;
    s.setDecimals(2);
    s.setRange(-100000, 100000);
    s.setSuffix(QStringLiteral(" %"));
    const auto digita_na = [&](const char* texto) {
        s.setValue(7);
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&s, &entra);
        s.selectAll();
        QTest::keyClick(&s, Qt::Key_Backspace);
        QTest::keyClicks(&s, QString::fromLatin1(texto));
    };
    for (const auto& d : kDigitados) {
        SCOPED_TRACE(d.digitado);
        digita_na(d.digitado);
        const double esperado = d.lido ? money::Decimal::le(QString::fromLatin1(d.lido))->toDouble() : 7.0;
        if (d.lido)
            EXPECT_EQ(s.value(), esperado) << "while typed";
        sai_da_caixa(s);
        EXPECT_EQ(s.value(), esperado);
        EXPECT_EQ(s.text(), ui::MoneyEdit::formata(esperado, 2) + QStringLiteral(" %"));
    }
    // past the range, not taken; no sign where the range has none; no more places than it shows
    s.setRange(0, 300);
    for (auto [texto, fica] : {std::pair{"1.500", 7.0}, {"0.250", 0.25}, {"-1", 1.0}, {"2,345", 2.34}}) {
        SCOPED_TRACE(texto);
        digita_na(texto);
        sai_da_caixa(s);
        EXPECT_EQ(s.value(), fica);
    }
}

// An action reads each typed text as the rule does: the figure, or the box's refusal with the
// focus on it; an empty box is refused unless the screen takes it as 0. Several boxes are refused
// at the first, in the order given, and none after it is said.
TEST(MoneyEdit, AnActionTakesTheFigureOrRefusesTheBoxWithTheFocusOnIt)
{
    QDialog janela;
    auto* l = new QVBoxLayout(&janela);
    auto* antes = new ui::MoneyEdit(&janela);
    auto* caixa = new ui::MoneyEdit(&janela);
    auto* depois = new ui::MoneyEdit(&janela);
    for (QWidget* w : {antes, caixa, depois})
        l->addWidget(w);
    ASSERT_TRUE(abre(janela));
    for (const auto& d : kDigitados)
        for (const ui::Vazio vazio : {ui::Vazio::Recusado, ui::Vazio::Zero}) {
            const bool zero = vazio == ui::Vazio::Zero;
            SCOPED_TRACE(std::string("\"") + d.digitado + (zero ? "\", empty is 0" : "\""));
            antes->setValue(1.0);
            antes->setFocus();
            depois->setText(QStringLiteral("2..0"));
            caixa->setValue(7.0);
            caixa->selectAll();
            QTest::keyClick(caixa, Qt::Key_Backspace);
            QTest::keyClicks(caixa, QString::fromLatin1(d.digitado));
            const bool vazia = !*d.digitado;
            const QString esperado = d.lido ? QString::fromLatin1(d.lido) : vazia && zero ? QStringLiteral("0") : QStringLiteral("nada");
            UiScript ui;
            EXPECT_EQ(figura(ui::figura(caixa, vazio)), esperado);
            const QStringList recusa = esperado == QStringLiteral("nada") ? QStringList{"Valor inválido, proceda a correção."} : QStringList{};
            EXPECT_EQ(ui.texts(), recusa);
            EXPECT_EQ(caixa->hasFocus(), !recusa.isEmpty());
            EXPECT_EQ(caixa->text(), QString::fromLatin1(d.digitado)) << "the text stays for the typist to mend";
            if (!recusa.isEmpty())
                EXPECT_EQ(caixa->selectedText(), caixa->text());
            // the boxes in order: the first without a figure is the one said
            ui.clear();
            EXPECT_EQ(ui::figuras({antes, nullptr, caixa, depois}, vazio), false);
            EXPECT_EQ(ui.texts(), QStringList{"Valor inválido, proceda a correção."});
            EXPECT_TRUE((recusa.isEmpty() ? static_cast<QWidget*>(depois) : caixa)->hasFocus());
        }
}

// Enter takes what the box shows as leaving does, before the window acts on it: a refused text
// ("1..5", with a valid "1." on the way) gives way to the value held before, never to the "1.".
TEST(DecimalSpinBox, EnterTakesTheTextAsLeavingDoesBeforeTheWindowActs)
{
    QDialog janela;
    auto* s = new ui::DecimalSpinBox(&janela);
    s->setDecimals(3);
    s->setRange(-99999.999, 99999.999);
    s->setSuffix(QStringLiteral(" %"));
    auto* aplicar = new QPushButton(QStringLiteral("Visualizar"), &janela);
    aplicar->setDefault(true);
    auto* l = new QVBoxLayout(&janela);
    l->addWidget(s);
    l->addWidget(aplicar);
    std::vector<double> aplicados;
    QObject::connect(aplicar, &QPushButton::clicked, [&] { aplicados.push_back(s->value()); });
    s->setValue(5);
    ASSERT_TRUE(abre(janela));
    s->setFocus();
    for (auto [texto, lido, mostrado] : {std::tuple{"1..5", 5.0, "5,000 %"}, {"2.5", 2.5, "2,500 %"}, {"1..5", 2.5, "2,500 %"}}) {
        SCOPED_TRACE(texto);
        aplicados.clear();
        s->selectAll();
        QTest::keyClicks(s, QString::fromLatin1(texto));
        QTest::keyClick(s, Qt::Key_Return);
        EXPECT_EQ(aplicados, std::vector<double>{lido});
        EXPECT_EQ(s->text(), QString::fromUtf8(mostrado));
    }
}

TEST_F(KitTest, LineGridsShowEachNumberColumnWithItsDecimals)
{
    QWidget w;
    ui::EditorLinhas ed(&w, db::Record(DM->Database, QStringLiteral("KIT"), QStringLiteral("ID"), QString("")), QString(),
                        {{QStringLiteral("Q"), QStringLiteral("Qtde"), 3}, {QStringLiteral("V"), QStringLiteral("Valor")}});
    ed.acoes.linhas = [](QStringList& colunas) {
        colunas = {QStringLiteral("ID"), QStringLiteral("Q"), QStringLiteral("V")};
        return std::vector<db::Row>{{1, 0.125, 0.125}};
    };
    ed.carrega();
    ASSERT_EQ(ed.grade()->rowCount(), 1);
    EXPECT_EQ(ed.grade()->item(0, 0)->text(), QStringLiteral("0,125"));
    EXPECT_EQ(ed.grade()->item(0, 1)->text(), QStringLiteral("0,13"));
}

// A column declared narrower than its caption shows the whole caption; a wider one keeps its width.
TEST(Grades, EachColumnIsAtLeastAsWideAsItsCaption)
{
    const QString longo = QStringLiteral("Código do Fornecedor");
    ui::Grade lista({{QStringLiteral("A"), longo, 20}, {QStringLiteral("B"), QStringLiteral("Qtde"), 90}});
    ui::GradeEditavel linhas({{QStringLiteral("A"), longo, 20}, {QStringLiteral("B"), QStringLiteral("Qtde"), 90}});
    for (QTableView* g : std::initializer_list<QTableView*>{&lista, &linhas}) {
        g->resize(800, 200);
        g->show();
        const int texto = g->horizontalHeader()->fontMetrics().horizontalAdvance(longo);
        EXPECT_GT(g->columnWidth(0), texto) << g->metaObject()->className();
        EXPECT_EQ(g->columnWidth(1), 90) << g->metaObject()->className();
    }
}

// A timestamp column shows its day and time in a list, whole; an editable grid's date cell shows
// the day alone, whatever column type its value was read from.
TEST(Grades, ATimestampShowsItsDayAndTimeAndADateCellItsDay)
{
    const QDateTime momento(QDate(2027, 2, 25), QTime(5, 12, 56, 620));
    ui::Grade lista({{QStringLiteral("DATA"), QStringLiteral("Data Ultimo Hist."), 40}});
    lista.resize(600, 200);
    lista.modelo()->setLinhas({{{QStringLiteral("DATA"), momento}}});
    lista.show();
    QApplication::processEvents();
    const QModelIndex i = lista.modelo()->index(0, 0);
    EXPECT_EQ(i.data().toString(), QStringLiteral("25/02/2027 05:12:56"));
    EXPECT_LE(lista.fontMetrics().horizontalAdvance(i.data().toString()), lista.visualRect(i).width());

    ui::GradeEditavel linhas({ui::coluna_data(QStringLiteral("D"), QStringLiteral("Data"), 90), {QStringLiteral("T"), QStringLiteral("Texto"), 150}});
    linhas.setLinhas({{{QStringLiteral("D"), momento}, {QStringLiteral("T"), momento}}});
    EXPECT_EQ(linhas.model()->index(0, 0).data().toString(), QStringLiteral("25/02/2027"));
    EXPECT_EQ(linhas.model()->index(0, 1).data().toString(), QStringLiteral("25/02/2027 05:12:56"));
}

// A list draws its ticked rows bold: a ticked row's figures and dates, wider in bold, still show
// whole, whether the row was ticked before or after the rows came.
TEST(Grades, ATickedRowDrawnBoldShowsItsFiguresAndDatesWhole)
{
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    for (const bool marcaAntes : {false, true}) {
        SCOPED_TRACE(marcaAntes ? "ticked, then shown" : "shown, then ticked");
        ui::Grade g({{QStringLiteral("DATA"), QStringLiteral("Emissão"), 70},
                     {QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, dir, {}, true},
                     {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 60, dir, {}, false, 3},
                     {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 400}});
        g.modelo()->setMarcavel(true);
        g.modelo()->setNegritoMarcadas(true);
        g.resize(900, 200);
        g.modelo()->setLinhas({{{QStringLiteral("DATA"), QDate(2026, 12, 17)},
                                {QStringLiteral("TOTAL"), 9000002499990.98},
                                {QStringLiteral("QTDE"), 9999999.999},
                                {QStringLiteral("CLIENTE"), QStringLiteral("PADARIA BOM PÃO LTDA")}}});
        if (marcaAntes)
            g.modelo()->setMarcada(0, true);
        g.show();
        QApplication::processEvents();
        if (!marcaAntes)
            g.modelo()->setMarcada(0, true);
        QApplication::processEvents();
        QFont negrito = g.font();
        negrito.setBold(true);
        const int margem = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1);
        for (int c = 1; c <= 3; ++c) {
            const QModelIndex i = g.modelo()->index(0, c);
            const QString texto = i.data().toString();
            EXPECT_LE(int(std::ceil(QFontMetricsF(negrito).horizontalAdvance(texto))), g.visualRect(i).width() - margem)
                << texto.toStdString();
        }
    }
}

TEST_F(KitTest, DateTypedWrongIsSaidAndNeverWrittenOverTheStoredOne)
{
    struct Caso { const char* digitado; bool valida; QDate data; };
    const Caso casos[] = {
        {"31021980", false, {}},
        {"120320", false, {}},         // a two-digit year
        {"29021980", true, QDate(1980, 2, 29)},
        {"", true, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado);
        UiScript ui;
        QWidget w;
        ui::Campos c(&w);
        auto* d = c.data(QStringLiteral("D"));
        db::Record r(DM->Database, QStringLiteral("KIT"), QStringLiteral("ID"), QString(""));
        ASSERT_TRUE(r.load(1));
        c.poe(r);
        d->clear();
        d->setCursorPosition(0);
        QTest::keyClicks(d, QString::fromLatin1(caso.digitado));
        EXPECT_EQ(d->valida(), caso.valida);
        EXPECT_EQ(c.confere(), caso.valida);
        c.grava(r);
        if (caso.valida) {
            EXPECT_TRUE(ui.texts().isEmpty());
            EXPECT_EQ(r.value(QStringLiteral("D")), caso.data.isValid() ? QVariant(caso.data) : QVariant());
        } else {
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Data inválida, proceda a correção.")});
            EXPECT_EQ(r.value(QStringLiteral("D")).toDate(), QDate(1980, 2, 29)) << "the stored date stays";
            EXPECT_FALSE(r.isChanged(QStringLiteral("D")));
        }
    }
    // a real date no stored date may be: the check before the save names it, the focus there
    for (const auto& [digitado, lida] : {std::pair{"25020207", "25/02/0207"}, {"31129999", "31/12/9999"}, {"01011899", "01/01/1899"}}) {
        UiScript ui;
        QWidget w;
        auto* form = new QFormLayout(&w);
        ui::Campos c(&w);
        auto* d = c.data(QStringLiteral("D"));
        form->addRow(QStringLiteral("Nascimento:"), d);
        ASSERT_TRUE(abre(w));
        d->clear();
        d->setCursorPosition(0);
        QTest::keyClicks(d, QString::fromLatin1(digitado));
        EXPECT_TRUE(d->valida()) << digitado;
        EXPECT_FALSE(c.confere()) << digitado;
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Data inválida em \"Nascimento\": %1. Informe uma data de 01/01/1900 a 31/12/2099.")
                                              .arg(QString::fromLatin1(lida))});
        EXPECT_EQ(QApplication::focusWidget(), d) << digitado;
    }
}

TEST_F(KitTest, DateBoxKeepsTheFocusUntilMendedAndTypingStartsAtTheFirstFreePosition)
{
    UiScript ui;
    QDialog janela;
    auto* l = new QVBoxLayout(&janela);
    auto* d = new ui::DateEdit(&janela);
    auto* outro = new QLineEdit(&janela);
    l->addWidget(d);
    l->addWidget(outro);
    ASSERT_TRUE(abre(janela));

    // a click in the middle of an empty box: typing still starts at the day
    QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(d->width() - 12, d->height() / 2));
    QTest::keyClicks(d, QStringLiteral("3103"));
    EXPECT_EQ(d->displayText(), QStringLiteral("31/03/____"));
    // and in the middle of a half-typed one, at the first blank
    QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(d->width() - 12, d->height() / 2));
    EXPECT_EQ(d->cursorPosition(), 6);

    QTest::keyClicks(d, QStringLiteral("20"));
    outro->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Data inválida, proceda a correção.")});
    EXPECT_EQ(QApplication::focusWidget(), d);

    QTest::keyClicks(d, QStringLiteral("24"));
    EXPECT_EQ(d->date(), QDate(2024, 3, 31));
    outro->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), outro);
    EXPECT_EQ(ui.texts().size(), 1);

    // a window closing over a wrong date asks nothing
    ui.clear();
    d->setFocus();
    d->setText(QStringLiteral("99/99/9999"));
    janela.hide();
    QApplication::processEvents();
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST(Teclado, EnterMovesAltEnterSavesEscapeCancelsAndFieldActionsRunFirst)
{
    QDialog janela;
    int gravou = 0, cancelou = 0, saiu = 0;
    ui::Teclado teclado(&janela, [&] { ++gravou; }, [&] { ++cancelou; });
    auto* l = new QVBoxLayout(&janela);
    auto* a = new QLineEdit(&janela);
    auto* b = new QLineEdit(&janela);
    auto* m = new QPlainTextEdit(&janela);
    m->setTabChangesFocus(true);
    auto* botao = new QPushButton(QStringLiteral("ok"), &janela);
    int clicou = 0;
    QObject::connect(botao, &QPushButton::clicked, [&] { ++clicou; });
    for (QWidget* x : std::initializer_list<QWidget*>{a, b, m, botao})
        l->addWidget(x);
    // Enter in b moves on only once it holds something
    teclado.aoEnter(b, [b] { return !b->text().isEmpty(); });
    teclado.aoSair(a, [&] { ++saiu; });
    ASSERT_TRUE(abre(janela));

    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), b);
    EXPECT_EQ(saiu, 1);
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), b);
    QTest::keyClicks(b, QStringLiteral("x"));
    QTest::keyClick(b, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), m);
    QTest::keyClicks(m, QStringLiteral("um"));
    QTest::keyClick(m, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(m, QStringLiteral("dois"));
    EXPECT_EQ(m->toPlainText(), QStringLiteral("um\ndois"));
    QTest::keyClick(m, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), botao);
    QTest::keyClick(botao, Qt::Key_Return);
    EXPECT_EQ(clicou, 1);
    EXPECT_EQ(gravou, 0);

    // a control made after the filter is watched as well
    auto* depois = new QLineEdit(&janela);
    l->addWidget(depois);
    depois->show();
    depois->setFocus();
    QTest::keyClick(depois, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(gravou, 1);
    QTest::keyClick(depois, Qt::Key_Escape);
    EXPECT_EQ(cancelou, 1);
    EXPECT_TRUE(janela.isVisible()) << "Escape is the editor's cancel, not the dialog's own";

    teclado.desliga();
    QTest::keyClick(depois, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(gravou, 1);
}

TEST(Seam, HandlerReplacesTheRealBehaviourAndIsPutBack)
{
    ui::Seam<int(int)> s([](int x) { return x + 1; });
    EXPECT_EQ(s(1), 2);
    EXPECT_FALSE(s.replaced());
    auto anterior = s.set([](int x) { return x * 10; });
    EXPECT_EQ(s(2), 20);
    {
        ui::SeamScope<ui::Seam<int(int)>> escopo(s, [](int) { return 0; });
        EXPECT_EQ(s(5), 0);
    }
    EXPECT_EQ(s(2), 20);
    s.set(anterior);
    EXPECT_EQ(s(1), 2);
}
