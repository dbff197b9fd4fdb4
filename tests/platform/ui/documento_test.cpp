// The document kit's widgets: window states with their function keys and close guard, the
// header lookup field, the editable grid, the totals and plan blocks, the entry row.

#include "core/documentos/ui/BlocoPlano.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/Grade.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/support/Controles.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <map>
#include <optional>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using money::Decimal;

TEST(EditorDocumento, StatesSwitchControlsKeysPressEnabledButtonsAndTheGuardKeepsATypedDocument)
{
    UiScript ui;
    ui::EditorDocumento w;
    auto* v = new QVBoxLayout(&w);
    auto* novo = new QPushButton(QStringLiteral("Novo Pedido [F4]"), &w);
    auto* gravar = new QPushButton(QStringLiteral("Gravar [F5]"), &w);
    auto* campo = new QLineEdit(&w);
    auto* outro = new QLineEdit(&w);
    for (QWidget* x : {static_cast<QWidget*>(novo), static_cast<QWidget*>(gravar), static_cast<QWidget*>(campo), static_cast<QWidget*>(outro)})
        v->addWidget(x);
    bool permitido = false;
    w.soNavegando({novo});
    w.soEmEdicao({gravar, campo});
    w.soEmEdicaoSe(outro, [&] { return permitido; });
    int novos = 0, gravados = 0, antes = 0, enter = 0, ctrl = 0;
    QObject::connect(novo, &QPushButton::clicked, [&] { ++novos; w.setEstado(ui::EditorDocumento::Estado::Inserindo); });
    QObject::connect(gravar, &QPushButton::clicked, [&] { ++gravados; w.setEstado(ui::EditorDocumento::Estado::Navegando); });
    w.tecla(Qt::Key_F4, novo);
    w.tecla(Qt::Key_F5, gravar, [&] { ++antes; });
    w.aoEnter(campo, [&] { ++enter; });
    w.aoCtrlEnter({campo, outro}, [&] { ++ctrl; });
    w.setGuardaFechar(QStringLiteral("O pedido de venda está em andamento. Cancele para poder fechar a janela."));
    w.show();

    EXPECT_FALSE(gravar->isEnabled());
    QTest::keyClick(novo, Qt::Key_F5); // disabled: nothing but the action before it
    EXPECT_EQ(gravados, 0);
    EXPECT_EQ(antes, 1);
    QTest::keyClick(novo, Qt::Key_F4);
    EXPECT_EQ(novos, 1);
    EXPECT_TRUE(w.emEdicao());
    EXPECT_TRUE(gravar->isEnabled());
    EXPECT_TRUE(campo->isEnabled());
    EXPECT_FALSE(outro->isEnabled()); // its condition does not hold
    EXPECT_FALSE(novo->isEnabled());
    QTest::keyClick(campo, Qt::Key_F4); // the window sees the key before the box; the button is off
    EXPECT_EQ(novos, 1);
    QTest::keyClick(campo, Qt::Key_Return);
    QTest::keyClick(campo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(enter, 1);
    EXPECT_EQ(ctrl, 1);

    EXPECT_FALSE(w.tentaFechar());
    QTest::keyClick(campo, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[0].text, "O pedido de venda está em andamento. Cancele para poder fechar a janela.");
    EXPECT_EQ(ui.messages()[0].title, "ATENÇÃO");

    QTest::keyClick(campo, Qt::Key_F5);
    EXPECT_EQ(gravados, 1);
    EXPECT_TRUE(w.tentaFechar());
    EXPECT_FALSE(w.isVisible());
}

TEST(CampoBusca, EnterOrTabResolvesACodeWithOrWithoutItsLeadingZerosAndSaysWhenNothingMatches)
{
    UiScript ui;
    QWidget janela;
    auto* c = new ui::CampoBusca(QStringLiteral("cliente"), true, &janela);
    auto* depois = new QLineEdit(&janela);
    auto* l = new QVBoxLayout(&janela);
    l->addWidget(c);
    l->addWidget(depois);
    const std::map<QString, QString> guardados{{"0001", "JOSE"}, {"000057", "MARIA"}, {"A1", "ANA"}};
    QStringList resolvidos;
    int buscas = 0, cadastros = 0;
    c->resolve = [&](const QString& codigo) -> std::optional<ui::Escolha> {
        resolvidos << codigo;
        const auto g = guardados.find(codigo);
        return g == guardados.end() ? std::nullopt : std::optional(ui::Escolha{g->first, g->second, {}});
    };
    c->busca = [&]() -> std::optional<ui::Escolha> {
        ++buscas;
        return ui::Escolha{QStringLiteral("0001"), QStringLiteral("JOSE"), {}};
    };
    c->cadastra = [&] { ++cadastros; };
    QStringList escolhidos, perdidos;
    QObject::connect(c, &ui::CampoBusca::escolhido, [&](const ui::Escolha& e) { escolhidos << e.nome; });
    QObject::connect(c, &ui::CampoBusca::naoEncontrado, [&](const QString& t) { perdidos << t; });
    ASSERT_TRUE(abre(janela));

    QTest::keyClick(c->codigo(), Qt::Key_Return);
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(c->textoCodigo(), "0001");
    struct Caso
    {
        const char *digitado, *codigo, *nome;
        Qt::Key tecla;
    } casos[] = {
        {" 57 ", "000057", "MARIA", Qt::Key_Return}, // the zeros a stored code carries
        {"1", "0001", "JOSE", Qt::Key_Tab},          // Tab out of it resolves it too
        {"A1", "A1", "ANA", Qt::Key_Return},
        {"0001", "0001", "JOSE", Qt::Key_Return},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.digitado);
        c->codigo()->setFocus();
        c->codigo()->setText(QString::fromLatin1(k.digitado));
        QTest::keyClick(c->codigo(), k.tecla);
        EXPECT_EQ(c->textoCodigo(), QString::fromLatin1(k.codigo));
        EXPECT_EQ(c->textoNome(), QString::fromLatin1(k.nome));
    }
    EXPECT_TRUE(ui.texts().isEmpty());

    // nothing found: said once, the code kept as typed; a code that is not a number is tried as typed only
    for (const char* perdido : {"99", "B1"}) {
        resolvidos.clear();
        ui.clear();
        c->codigo()->setFocus();
        c->codigo()->setText(QString::fromLatin1(perdido));
        QTest::keyClick(c->codigo(), Qt::Key_Return);
        EXPECT_EQ(c->textoNome(), "");
        EXPECT_EQ(c->textoCodigo(), QString::fromLatin1(perdido));
        EXPECT_EQ(ui.texts(), QStringList{"Registro não localizado!"});
    }
    EXPECT_EQ(resolvidos, QStringList{"B1"});
    EXPECT_EQ(perdidos, (QStringList{"99", "B1"}));
    // left by Tab, it keeps the focus with the code selected: the next key replaces it
    ui.clear();
    c->codigo()->setFocus();
    c->codigo()->setText(QStringLiteral("77"));
    QTest::keyClick(c->codigo(), Qt::Key_Tab);
    EXPECT_EQ(ui.texts(), QStringList{"Registro não localizado!"});
    EXPECT_EQ(QApplication::focusWidget(), c->codigo());
    EXPECT_EQ(c->codigo()->selectedText(), "77");
    QTest::keyClick(c->codigo(), Qt::Key_B);
    EXPECT_EQ(c->textoCodigo(), "b");
    c->avisaNaoEncontrado = false;
    ui.clear();
    QTest::keyClick(c->codigo(), Qt::Key_Return);
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(escolhidos, (QStringList{"JOSE", "MARIA", "JOSE", "ANA", "JOSE"}));
    c->cadastrar()->click();
    EXPECT_EQ(cadastros, 1);
}

TEST(GradeEditavel, DownOnTheLastRowAppendsNumbersReadExactlyRefusedValuesKeepTheCell)
{
    UiScript caixas;
    ui::GradeEditavel g({{QStringLiteral("NPROD"), QStringLiteral("Código")},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200, -1, true, true},
                         {QStringLiteral("VALOR"), QStringLiteral("Valor"), 80, 2},
                         {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 80, 3},
                         {QStringLiteral("VALORTOTAL"), QStringLiteral("Valor Total"), 80, 2, false}});
    g.novaLinha = [] { return QVariantMap{{QStringLiteral("QTDE"), 1.0}}; };
    g.aceita = [](int, const QString& campo, const QVariant& v) { return campo != "NPROD" || !v.toString().contains(u'\''); };
    QStringList buscas;
    g.busca = [&](int l, const QString& campo) { buscas << QStringLiteral("%1:%2").arg(l).arg(campo); };
    g.alterada = [&](int l, const QString&) {
        QVariantMap r = g.linha(l);
        const Decimal t = Decimal::de_double(r.value("QTDE").toDouble()) * Decimal::de_double(r.value("VALOR").toDouble());
        r["VALORTOTAL"] = t.toDouble();
        g.setLinha(l, r);
    };
    g.show();
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Down);
    ASSERT_EQ(g.quantidade(), 1);
    auto* m = g.model();
    EXPECT_TRUE(m->setData(m->index(0, 2), QStringLiteral("10,01")));
    EXPECT_TRUE(m->setData(m->index(0, 3), QStringLiteral("1,5")));
    EXPECT_EQ(m->index(0, 4).data().toString(), "15,02"); // 15.015 shown to cents, halves away from zero
    EXPECT_EQ(Decimal::de_double(g.linha(0).value("VALORTOTAL").toDouble()).curto(), "15,015");
    EXPECT_FALSE(m->setData(m->index(0, 3), QStringLiteral("um")));
    EXPECT_FALSE(m->setData(m->index(0, 2), QStringLiteral("12345678901234567890123456789")));
    EXPECT_EQ(caixas.texts(), (QStringList{"\"um\" não é um número válido.",
                                           "\"12345678901234567890123456789\" não é um número válido."}));
    EXPECT_FALSE(m->setData(m->index(0, 0), QStringLiteral("A'B")));
    EXPECT_EQ(g.linha(0).value("QTDE").toDouble(), 1.5);
    EXPECT_EQ(m->index(0, 2).data().toString(), "10,01");
    // a product beyond the exact range: the rules refuse it and the row stays as it was
    caixas.clear();
    EXPECT_TRUE(m->setData(m->index(0, 2), QStringLiteral("1000000000000000")));
    EXPECT_FALSE(m->setData(m->index(0, 3), QStringLiteral("1000000000000000")));
    EXPECT_EQ(caixas.texts(), QStringList{money::texto_fora_do_alcance()});
    EXPECT_EQ(g.linha(0).value("QTDE").toDouble(), 1.5);
    EXPECT_TRUE(m->setData(m->index(0, 2), QStringLiteral("10,01")));
    EXPECT_EQ(Decimal::de_double(g.linha(0).value("VALORTOTAL").toDouble()).curto(), "15,015");
    EXPECT_FALSE(m->flags(m->index(0, 4)) & Qt::ItemIsEditable);
    g.setCurrentIndex(m->index(0, 1));
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(buscas, QStringList{"0:DESCRICAO"});
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.quantidade(), 2);
    g.setSomenteLeitura(true);
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.quantidade(), 2);
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
}

TEST(BlocosDocumento, TotalsPlanAndEntryRowReportWhatWasTyped)
{
    ui::BlocoTotais t(QStringLiteral("Totais"));
    t.adiciona(QStringLiteral("TOTALSUB"), QStringLiteral("Sub-Total"), false);
    t.adicionaPar(QStringLiteral("TOTALDESCP"), QStringLiteral("TOTALDESC"), QStringLiteral("Desconto"));
    QStringList digitados;
    QObject::connect(&t, &ui::BlocoTotais::digitado, [&](const QString& c) { digitados << c; });
    t.campo(QStringLiteral("TOTALDESC"))->selectAll();
    QTest::keyClicks(t.campo(QStringLiteral("TOTALDESC")), QStringLiteral("5"));
    EXPECT_EQ(digitados, QStringList{"TOTALDESC"});
    t.setValor(QStringLiteral("TOTALSUB"), *Decimal::le(QStringLiteral("1234,5")));
    EXPECT_EQ(t.campo(QStringLiteral("TOTALSUB"))->text(), "1.234,50");

    ui::BlocoPlano p;
    p.formas = [] { return QStringList{QStringLiteral("Dinheiro"), QStringLiteral("Boleto")}; };
    p.setEditavel(true);
    p.setPlano({{QStringLiteral("01/02"), QStringLiteral("Dinheiro"), QDate(2026, 1, 10), money::Centavos(5000)},
                {QStringLiteral("02/02"), QStringLiteral("Dinheiro"), QDate(2026, 2, 10), money::Centavos(4000)}});
    EXPECT_EQ(p.grade()->rowCount(), 3);
    EXPECT_EQ(p.grade()->item(2, 0)->text(), "Total");
    EXPECT_EQ(p.grade()->item(2, 3)->text(), "90,00");
    EXPECT_EQ(p.total(), money::Centavos(9000));
    EXPECT_TRUE(p.botaoLancar()->isEnabled());
    EXPECT_FALSE(p.grade()->item(0, 3)->flags() & Qt::ItemIsEditable); // the term's plan is read-only
    std::vector<int> digitadas;
    QObject::connect(&p, &ui::BlocoPlano::valorDigitado, [&](int l) { digitadas.push_back(l); });
    p.setPersonalizado(true);
    EXPECT_FALSE(p.botaoLancar()->isEnabled());
    p.grade()->item(0, 3)->setText(QStringLiteral("33,335"));
    EXPECT_EQ(p.grade()->item(0, 3)->text(), "33,34");
    EXPECT_EQ(digitadas, std::vector<int>{0});
    UiScript ui;
    p.grade()->item(1, 2)->setText(QStringLiteral("31/02/2026"));
    EXPECT_EQ(ui.texts(), QStringList{"\"31/02/2026\" não é uma data válida."});
    EXPECT_FALSE(p.plano()[1].vencto.isValid());
    // a value that is no number is refused and the cell keeps its amount
    ui.clear();
    p.grade()->item(0, 3)->setText(QStringLiteral("trinta"));
    EXPECT_EQ(ui.texts(), QStringList{"\"trinta\" não é um número válido."});
    EXPECT_EQ(p.grade()->item(0, 3)->text(), "33,34");
    EXPECT_EQ(digitadas, std::vector<int>{0});

    ui::LinhaEntrada e(QStringLiteral("prod"), {3, 3, true, 100});
    e.recalcula = [](ui::LinhaEntrada::Campo, ui::LinhaEntrada::Valores& v) { v.total = v.qtde * v.valor - v.descv; };
    int incluidos = 0;
    QObject::connect(&e, &ui::LinhaEntrada::incluir, [&] { ++incluidos; });
    e.campoValor()->setText(QStringLiteral("10,005"));
    e.campoQtde()->selectAll();
    QTest::keyClicks(e.campoQtde(), QStringLiteral("3"));
    EXPECT_EQ(e.campoTotal()->text(), "30,02"); // 30.015
    QTest::keyClick(e.campoObs(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(incluidos, 1);
    e.limpa();
    EXPECT_EQ(e.campoQtde()->text(), "1,000");
}

// Ctrl+Enter adds the line from any box of the row and from its button; once the row empties
// for the next line (the document added it), the focus is back on the code.
TEST(LinhaEntrada, CtrlEnterAddsFromAnywhereInTheRowAndTheNextLineStartsAtTheCode)
{
    QWidget janela;
    auto* e = new ui::LinhaEntrada(QStringLiteral("prod"), {2, 3, true, 100}, &janela);
    (new QVBoxLayout(&janela))->addWidget(e);
    int incluidos = 0;
    bool aceita = true;
    QObject::connect(e, &ui::LinhaEntrada::incluir, [&] {
        ++incluidos;
        if (aceita)
            e->limpa();
    });
    ASSERT_TRUE(abre(janela));
    const std::vector<QWidget*> caixas{e->campoCodigo(), e->campoDescricao(), e->campoQtde(), e->campoValor(),
                                       e->campoDescp(), e->campoDescv(), e->campoObs(), e->botaoIncluir()};
    for (QWidget* w : caixas) {
        SCOPED_TRACE(w->objectName().toStdString());
        e->campoCodigo()->setText(QStringLiteral("000001"));
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), e->campoCodigo());
    }
    EXPECT_EQ(incluidos, int(caixas.size()));
    // refused: the row and the focus stay where the typist is
    aceita = false;
    e->campoCodigo()->setText(QStringLiteral("000001"));
    e->campoQtde()->setFocus();
    QTest::keyClick(e->campoQtde(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), e->campoQtde());
    EXPECT_EQ(e->codigo(), QStringLiteral("000001"));
}

// A box whose typed value the row's arithmetic changed (a discount above 100 %, an amount above
// the gross value) keeps the typing while it is typed in and shows what the row holds once left,
// by the focus moving on or by Ctrl+Enter in it; a value the document sets meanwhile stands.
TEST(LinhaEntrada, ABoxShowsTheValueTheRowHoldsOnceLeft)
{
    QWidget janela;
    auto* e = new ui::LinhaEntrada(QStringLiteral("prod"), {2, 3, true, 100}, &janela);
    (new QVBoxLayout(&janela))->addWidget(e);
    // the documents' arithmetic: a percentage above 100 is 100, an amount above the gross value is it
    e->recalcula = [](ui::LinhaEntrada::Campo c, ui::LinhaEntrada::Valores& v) {
        const Decimal bruto = v.qtde * v.valor;
        if (c == ui::LinhaEntrada::Campo::Percentual) {
            v.descp = money::min(v.descp, Decimal(100));
            v.descv = bruto * v.descp / 100;
        } else if (c == ui::LinhaEntrada::Campo::Desconto) {
            v.descv = money::min(v.descv, bruto);
            v.descp = bruto.zero() ? Decimal() : v.descv / bruto * 100;
        }
        v.total = bruto - v.descv;
    };
    std::vector<ui::LinhaEntrada::Valores> incluidos;
    QObject::connect(e, &ui::LinhaEntrada::incluir, [&] { incluidos.push_back(e->valores()); });
    ASSERT_TRUE(abre(janela));
    e->campoValor()->setText(QStringLiteral("20,00"));
    const struct
    {
        const char* caso;
        ui::MoneyEdit* caixa;
        const char* digitado;
        bool ctrlEnter;
        const char *mostrado, *descp, *descv, *total;
    } casos[] = {
        {"150 % e Tab", e->campoDescp(), "150", false, "100,00", "100,00", "20,00", "0,00"},
        {"150 % e Ctrl+Enter nela", e->campoDescp(), "150", true, "100,00", "100,00", "20,00", "0,00"},
        {"R$ 25 sobre 20 e Tab", e->campoDescv(), "25", false, "20,00", "100,00", "20,00", "0,00"},
        {"10 % fica como digitado", e->campoDescp(), "10", false, "10,00", "10,00", "2,00", "18,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        incluidos.clear();
        c.caixa->setFocus();
        c.caixa->selectAll();
        QTest::keyClicks(c.caixa, QString::fromLatin1(c.digitado));
        EXPECT_EQ(c.caixa->text(), QString::fromLatin1(c.digitado)) << "the typing stays while typed in";
        if (c.ctrlEnter) {
            QTest::keyClick(c.caixa, Qt::Key_Return, Qt::ControlModifier);
            ASSERT_EQ(incluidos.size(), 1u);
            EXPECT_EQ(incluidos[0].descp, Decimal(100)) << "the line takes what the box shows";
        } else {
            QTest::keyClick(c.caixa, Qt::Key_Tab);
        }
        EXPECT_EQ(c.caixa->text(), QString::fromLatin1(c.mostrado));
        EXPECT_EQ(e->campoDescp()->text() + u'|' + e->campoDescv()->text() + u'|' + e->campoTotal()->text(),
                  QString::fromLatin1(c.descp) + u'|' + QString::fromLatin1(c.descv) + u'|' + QString::fromLatin1(c.total));
    }
    // typed, then the document shows another product's values before the box is left
    e->campoDescp()->setFocus();
    e->campoDescp()->selectAll();
    QTest::keyClicks(e->campoDescp(), QStringLiteral("150"));
    e->setValores({Decimal(1), Decimal(30), Decimal(5), Decimal(), Decimal(30)});
    QTest::keyClick(e->campoDescp(), Qt::Key_Tab);
    EXPECT_EQ(e->campoDescp()->text(), QStringLiteral("5,00"));
}

// "1..5" typed by keys into any number box of the row (a text the rule refuses; "1." on the way is
// a valid 1) changes no other box past the last figure read, stays as typed once left, and stops
// "Incluir" (Ctrl+Enter or the button) with the box's refusal and the focus on it.
TEST(LinhaEntrada, ARefusedTextChangesNoOtherBoxAndStopsIncluirAtItsBox)
{
    UiScript ui;
    QWidget janela;
    auto* e = new ui::LinhaEntrada(QStringLiteral("prod"), {2, 3, true, 100, true, true}, &janela);
    (new QVBoxLayout(&janela))->addWidget(e);
    // a typed total sets the price (one unit), anything else the total
    e->recalcula = [](ui::LinhaEntrada::Campo c, ui::LinhaEntrada::Valores& v) {
        if (c == ui::LinhaEntrada::Campo::Total)
            v.valor = v.total + v.descv;
        else
            v.total = v.qtde * v.valor - v.descv;
    };
    int incluidos = 0;
    QObject::connect(e, &ui::LinhaEntrada::incluir, [&] { ++incluidos; });
    ASSERT_TRUE(abre(janela));
    const std::vector<ui::MoneyEdit*> caixas{e->campoQtde(), e->campoValor(), e->campoDescp(), e->campoDescv(), e->campoTotal()};
    const auto mostrado = [&] {
        QStringList r;
        for (ui::MoneyEdit* m : caixas)
            r << m->text();
        return r;
    };
    for (size_t i = 0; i < caixas.size(); ++i) {
        ui::MoneyEdit* caixa = caixas[i];
        SCOPED_TRACE(caixa->objectName().toStdString());
        ui.clear();
        e->limpa();
        e->setValores({Decimal(1), Decimal(120), Decimal(), Decimal(), Decimal(120)});
        caixa->setFocus();
        caixa->selectAll();
        QTest::keyClicks(caixa, QStringLiteral("1."));
        QStringList esperado = mostrado();
        esperado[qsizetype(i)] = QStringLiteral("1..5");
        QTest::keyClicks(caixa, QStringLiteral(".5"));
        EXPECT_EQ(mostrado(), esperado) << "the other boxes as they were";
        e->campoObs()->setFocus();
        EXPECT_EQ(caixa->text(), QStringLiteral("1..5")) << "left, it stays as typed";
        QTest::keyClick(e->campoObs(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), caixa);
        e->campoObs()->setFocus();
        QTest::mouseClick(e->botaoIncluir(), Qt::LeftButton);
        EXPECT_EQ(incluidos, 0);
        EXPECT_EQ(ui.texts(), QStringList(2, QStringLiteral("Valor inválido, proceda a correção.")));
        EXPECT_EQ(QApplication::focusWidget(), caixa);
        // a document showing a product's figures leaves the text to be mended
        e->setValores({Decimal(2), Decimal(10), Decimal(), Decimal(), Decimal(20)});
        EXPECT_EQ(caixa->text(), QStringLiteral("1..5"));
        EXPECT_FALSE(e->confere());
    }
    // mended, the line goes; the row emptied takes any refused text with it
    ui.clear();
    e->campoTotal()->setFocus();
    e->campoTotal()->selectAll();
    QTest::keyClicks(e->campoTotal(), QStringLiteral("1"));
    QTest::keyClick(e->campoTotal(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(incluidos, 1);
    EXPECT_TRUE(ui.texts().isEmpty());
    e->campoQtde()->setText(QStringLiteral("1..5"));
    e->limpa();
    EXPECT_EQ(e->campoQtde()->text(), QStringLiteral("1,000"));
    EXPECT_TRUE(e->confere());
}

// A totals box read on every key: a refused text ("1..5") reports no key past the last figure
// read, the block reads that figure and keeps the text as typed once left and whatever the document
// shows, until its action refuses it with the focus on the box; a figure typed in another box
// meanwhile reaches the document; out of editing, the box shows the document's figure again.
TEST(BlocoTotais, ARefusedTextHoldsBackOnlyItsOwnFigureUntilTheActionRefusesIt)
{
    UiScript ui;
    QWidget janela;
    auto* t = new ui::BlocoTotais(QStringLiteral("Totais"), &janela);
    auto* outro = new QLineEdit(&janela);
    auto* l = new QVBoxLayout(&janela);
    l->addWidget(t);
    l->addWidget(outro);
    t->adiciona(QStringLiteral("FRETE"), QStringLiteral("Frete"), true);
    t->adicionaPar(QStringLiteral("DESCP"), QStringLiteral("DESC"), QStringLiteral("Desconto"));
    t->adiciona(QStringLiteral("TOTAL"), QStringLiteral("Total"), false);
    // the document: the total of 100,00 with the freight, less the discount, shown again on every key
    Decimal frete, desconto;
    const auto mostra = [&] {
        t->setValor(QStringLiteral("FRETE"), frete);
        t->setValor(QStringLiteral("DESC"), desconto);
        t->setValor(QStringLiteral("TOTAL"), Decimal(100) + frete - desconto);
    };
    QStringList digitados;
    QObject::connect(t, &ui::BlocoTotais::digitado, [&](const QString& k) {
        digitados << t->campo(k)->text();
        (k == QStringLiteral("FRETE") ? frete : desconto) = t->valor(k);
        mostra();
    });
    QObject::connect(t, &ui::BlocoTotais::saiu, mostra);
    ASSERT_TRUE(abre(janela));
    frete = *Decimal::le(QStringLiteral("2,50"));
    mostra();
    auto* caixa = t->campo(QStringLiteral("FRETE"));
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClicks(caixa, QStringLiteral("1..5"));
    EXPECT_EQ(digitados, (QStringList{"1", "1."}));
    EXPECT_EQ(frete, Decimal(1));
    EXPECT_EQ(t->valor(QStringLiteral("FRETE")), Decimal(1));
    EXPECT_EQ(t->campo(QStringLiteral("TOTAL"))->text(), QStringLiteral("101,00"));
    // another box typed while it holds the text reaches the document, key by key
    auto* desc = t->campo(QStringLiteral("DESC"));
    desc->setFocus();
    desc->selectAll();
    QTest::keyClicks(desc, QStringLiteral("5"));
    EXPECT_EQ(desconto, Decimal(5));
    EXPECT_EQ(t->campo(QStringLiteral("TOTAL"))->text(), QStringLiteral("96,00"));
    outro->setFocus();
    mostra();
    EXPECT_EQ(caixa->text(), QStringLiteral("1..5"));
    EXPECT_EQ(desc->text(), QStringLiteral("5,00"));
    EXPECT_EQ(t->campo(QStringLiteral("TOTAL"))->text(), QStringLiteral("96,00"));
    EXPECT_TRUE(ui.texts().isEmpty()) << "no word until the action";
    EXPECT_FALSE(t->confere());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Valor inválido, proceda a correção.")});
    EXPECT_EQ(QApplication::focusWidget(), caixa);
    // a hidden box is no one's to mend; out of editing the document's figure is shown
    t->setVisivel(QStringLiteral("FRETE"), false);
    EXPECT_TRUE(t->confere());
    t->setVisivel(QStringLiteral("FRETE"), true);
    t->setEditavel(false);
    EXPECT_EQ(caixa->text(), QStringLiteral("1,00"));
    EXPECT_TRUE(t->confere());
}

// The header as data: what a table of fields shows comes back as typed; a stored text the list no
// longer offers and the columns of malformed dates are kept, and a malformed date is said once.
TEST(EditorDocumento, AHeaderTableReadsBackWhatItShowsAndKeepsWhatItCannotHold)
{
    UiScript ui;
    ui::EditorDocumento w;
    auto* g = new QGridLayout(new QWidget(&w));
    using C = ui::CampoCab;
    w.montaCampos(g, {{"DATA", "Data:", C::Data, 0, 0},
                      {"ENTREGA", "Entrega:", C::Data, 0, 2},
                      {"HORA", "", C::Rotulo, 0, 4},
                      {"NOME", "Nome:", C::Texto, 1, 0, 1, 10},
                      {"TIPO", "Tipo:", C::Lista, 1, 2, 1, 0, {QStringLiteral("A"), QStringLiteral("B")}},
                      {"CONTA", "Conta:", C::Chave, 2, 0},
                      {"QTDE", "Qtde:", C::Numero, 2, 2, 1, 0},
                      {"OBS", "", C::Memo, 3, 0}});
    w.controle<QComboBox>("CONTA")->addItem(QStringLiteral("Vendas"), 7);
    w.controle<QComboBox>("CONTA")->addItem(QStringLiteral("Serviços"), 9);
    const QVariantMap guardado{{"DATA", QDate(2026, 12, 14)}, {"HORA", "10:30"}, {"NOME", "MARIA"}, {"TIPO", "Z"},
                               {"CONTA", 9}, {"QTDE", 3}};
    w.poe(guardado);
    EXPECT_EQ(w.controle<QLabel>("HORA")->text(), "10:30");
    EXPECT_EQ(w.controle<QComboBox>("TIPO")->currentText(), "Z");
    EXPECT_EQ(w.controle<QComboBox>("CONTA")->currentText(), "Serviços");
    EXPECT_EQ(w.controle<QLineEdit>("NOME")->maxLength(), 10);

    QVariantMap lido = guardado;
    ASSERT_TRUE(w.le(lido));
    EXPECT_EQ(lido.value("TIPO").toString(), "Z");
    EXPECT_EQ(lido.value("CONTA").toInt(), 9);
    EXPECT_EQ(lido.value("QTDE").toDouble(), 3);
    EXPECT_EQ(lido.value("DATA").toDate(), QDate(2026, 12, 14));
    EXPECT_TRUE(lido.value("OBS").isNull()) << "an empty box is an empty column";
    EXPECT_EQ(lido.value("HORA").toString(), "10:30");
    EXPECT_TRUE(ui.texts().isEmpty());

    w.controle<QLineEdit>("DATA")->setText(QStringLiteral("31/02/2026"));
    w.controle<QLineEdit>("ENTREGA")->setText(QStringLiteral("12/03/20"));
    w.controle<QLineEdit>("NOME")->setText(QStringLiteral("JOSÉ"));
    EXPECT_FALSE(w.le(lido));
    EXPECT_EQ(ui.texts(), QStringList{"Data inválida, proceda a correção."});
    EXPECT_EQ(lido.value("DATA").toDate(), QDate(2026, 12, 14));
    EXPECT_TRUE(lido.value("ENTREGA").isNull());
    EXPECT_EQ(lido.value("NOME").toString(), "JOSÉ") << "the fields after a malformed date are still read";

    // a figure typed wrong likewise keeps its stored value
    ui.clear();
    w.controle<QLineEdit>("DATA")->setText(QStringLiteral("14/12/2026"));
    w.controle<QLineEdit>("ENTREGA")->clear();
    w.controle<QLineEdit>("QTDE")->setText(QStringLiteral("1..5"));
    EXPECT_FALSE(w.le(lido));
    EXPECT_EQ(ui.texts(), QStringList{"Valor inválido, proceda a correção."});
    EXPECT_EQ(lido.value("QTDE").toDouble(), 3);
}

namespace {
// Stands in for a window manager around the boxes: the box's window takes the focus while it is
// up, and the window that raised it gets the focus back only when `devolve` is called, after the
// box has gone and the key that raised it has been handled.
class GerenteJanelas
{
public:
    GerenteJanelas()
    {
        caixa_.resize(200, 80);
        anterior_ = ui::setMessageHandler([this](const ui::Message& m) {
            textos << m.text;
            caixa_.show();
            caixa_.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&caixa_));
            return ui::Answer::Ok;
        });
    }
    ~GerenteJanelas() { ui::setMessageHandler(anterior_); }
    void devolve(QWidget& janela)
    {
        caixa_.hide();
        janela.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
    }
    QStringList textos;

private:
    QWidget caixa_;
    ui::MessageHandler anterior_;
};

class DocumentoComCodigo : public ui::EditorDocumento
{
public:
    DocumentoComCodigo()
    {
        auto* v = new QVBoxLayout(this);
        codigo = new QLineEdit(this);
        v->addWidget(codigo);
        v->addWidget(new QLineEdit(this));
        aoCodigo(codigo, [this] { return codigo->text().trimmed() == u"2"; });
    }
    QLineEdit* codigo;
};
} // namespace

// A code that finds nothing, left by Tab, is said and kept selected in its box, so what is typed
// next replaces it, whenever the window gets its focus back: at once, or after the box has gone
// as under a window manager.
TEST(LinhaEntrada, ACodeNotFoundByTabIsSelectedWhenItsWindowHasTheFocusAgainHoweverLate)
{
    for (const bool tardio : {false, true}) {
        QWidget janela;
        auto* e = new ui::LinhaEntrada(QStringLiteral("prod"), {2, 3, true, 100}, &janela);
        (new QVBoxLayout(&janela))->addWidget(e);
        QObject::connect(e, &ui::LinhaEntrada::codigoConfirmado, [e](const QString& c) {
            e->setDescricao(c == u"2" ? QStringLiteral("PARAFUSO") : QString());
        });
        DocumentoComCodigo doc;
        struct Caso
        {
            const char* nome;
            QWidget* janela;
            QLineEdit* codigo;
        };
        for (const Caso& c : {Caso{"entry row", &janela, e->campoCodigo()}, Caso{"document's code box", &doc, doc.codigo}}) {
            SCOPED_TRACE(std::string(c.nome) + (tardio ? ", focus back late" : ", focus back at once"));
            std::optional<GerenteJanelas> gerente;
            std::optional<UiScript> caixas;
            if (tardio)
                gerente.emplace();
            else
                caixas.emplace();
            ASSERT_TRUE(abre(*c.janela));
            c.codigo->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(c.codigo, QStringLiteral("99"));
            QTest::keyClick(c.codigo, Qt::Key_Tab);
            EXPECT_EQ(tardio ? gerente->textos : caixas->texts(), QStringList{QStringLiteral("Registro não localizado!")});
            if (tardio) {
                EXPECT_FALSE(c.janela->isActiveWindow()) << "the window manager has not given the focus back yet";
                gerente->devolve(*c.janela);
            }
            EXPECT_EQ(QApplication::focusWidget(), c.codigo);
            EXPECT_EQ(c.codigo->selectedText(), QStringLiteral("99"));
            QTest::keyClicks(c.codigo, QStringLiteral("2"));
            EXPECT_EQ(c.codigo->text(), QStringLiteral("2"));
            c.janela->hide();
        }
    }
}

// A figure wider than its column was made for widens the column as the rows come, taking the room
// from the text column while the grid would no longer show every column, and both go back when
// the figure goes; never narrower than the column was made.
TEST(Grade, FigureColumnsFollowTheWidestFigureAndEveryColumnStaysInView)
{
    QWidget janela;
    auto* g = new ui::Grade({{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                             {QStringLiteral("QTDE"), QStringLiteral("Qtde."), 70, Qt::AlignRight, {}, false, ui::kNumeroCurto},
                             {QStringLiteral("VALORTOTAL"), QStringLiteral("Total"), 90, Qt::AlignRight, {}, true, 2}},
                            &janela);
    (new QVBoxLayout(&janela))->addWidget(g);
    janela.resize(g->columnWidth(0) + g->columnWidth(1) + g->columnWidth(2) + 60, 300);
    ASSERT_TRUE(abre(janela));
    const int descricao = g->columnWidth(0), qtde = g->columnWidth(1), total = g->columnWidth(2);
    auto soma = [g] { return g->columnWidth(0) + g->columnWidth(1) + g->columnWidth(2); };
    ASSERT_LE(soma(), g->viewport()->width());
    auto inteira = [g](int c) {
        const QString t = g->model()->index(0, c).data().toString();
        return ui::largura_celula(g, t) <= g->columnWidth(c);
    };
    g->setLinhas({{{QStringLiteral("DESCRICAO"), QStringLiteral("MONITOR")}, {QStringLiteral("QTDE"), 2.0},
                   {QStringLiteral("VALORTOTAL"), 9999999999999.98}}});
    EXPECT_EQ(g->model()->index(0, 2).data().toString(), QStringLiteral("9.999.999.999.999,98"));
    EXPECT_TRUE(inteira(2));
    EXPECT_GT(g->columnWidth(2), total);
    EXPECT_LT(g->columnWidth(0), descricao);
    EXPECT_LE(soma(), g->viewport()->width());
    // a quantity in its shortest form, however long
    g->setLinhas({{{QStringLiteral("QTDE"), 1.0 / 3.0}, {QStringLiteral("VALORTOTAL"), 1.0}}});
    EXPECT_TRUE(inteira(1));
    EXPECT_GT(g->columnWidth(1), qtde);
    EXPECT_EQ(g->columnWidth(2), total);
    EXPECT_LE(soma(), g->viewport()->width());
    g->setLinhas({});
    EXPECT_EQ(g->columnWidth(0), descricao);
    EXPECT_EQ(g->columnWidth(1), qtde);
    EXPECT_EQ(g->columnWidth(2), total);
}
