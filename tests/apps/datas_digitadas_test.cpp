// Every place a clerk types a date, typed by keys as a clerk types it, the stored value read back
// from its table: one table of texts, one row per kind of date input. A date is read as the date
// box reads it and stored as a date, or refused in its box or cell with nothing stored.

#include "core/DM.h"
#include "finance/baixas/PedeData.h"
#include "finance/cadconta/CadContaForm.h"
#include "finance/cheques/CadChequeForm.h"
#include "platform/db/Query.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GradeEditavel.h"
#include "service_orders/agenda/CadAgendaForm.h"
#include "service_orders/agenda/agenda.h"
#include "service_orders/editor/CadOSForm.h"
#include "service_orders/faturamento/FaturarOSForm.h"
#include "service_orders/producao/CadProducaoForm.h"
#include "service_orders/producao/producao.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"
#include "core/documentos/ui/BlocoPlano.h"
#include "platform/ui/MoneyEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <functional>

namespace {

QVariant valor(const QString& sql) { return db::scalar(DM->Database, sql); }
int conta(const QString& tabela) { return valor(QStringLiteral("select count(*) from ") + tabela).toInt(); }

// What an input did with a typed text: refused (said in the system's words, nothing stored), or
// the value its table holds.
struct Lido
{
    bool recusado = false;
    QVariant gravado;
};

// Typed into a grid's cell as a clerk does: F2 opens it with its text selected, Delete clears
// the mask, the keys, Enter. True when the cell kept its editor open (refused there).
bool digita_celula(ui::GradeEditavel* g, int linha, int coluna, const QString& texto)
{
    frente(*g->window(), g);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(linha, coluna));
    QTest::keyClick(g, Qt::Key_F2);
    QPointer<QWidget> editor = QApplication::focusWidget();
    if (!editor || editor == g)
        return false;
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
    return editor && editor->isVisible();
}

// Typed into a date box reached by Tab, its mask emptied, then Tab.
void digita_caixa(QWidget& f, ui::DateEdit* box, const QString& texto)
{
    frente(f, box);
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    box->setCursorPosition(0);
    QTest::keyClicks(box, texto);
    QTest::keyClick(box, Qt::Key_Tab);
}

// Typed into a picker reached by Tab (its day selected), then Tab.
void digita_seletor(QDateTimeEdit* e, const QString& texto)
{
    e->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
}

const QString kInvalida = QStringLiteral("Data inválida, proceda a correção.");

// Refused in the system's words: where it was typed, by the save naming the field, or as no date.
bool recusada(const UiScript& ui)
{
    const QString t = ui.texts().join(u'|');
    return t.contains(kInvalida) || t.contains(QStringLiteral("Data inválida em")) || t.contains(QStringLiteral("não é uma data válida"));
}

} // namespace

class DatasDigitadasTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        for (const char* s : {"update config set os_situacao_cad = 'Aberta', os_qtdedignordem = '6', os_padraoprotocolo = 'Número da OS'"
                              " where empresa = 1",
                              "insert into ostipo (idostipo, empresa, situacao) values (1, 1, 'Aberta')",
                              "insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (1, 1, '0015', 'QUINZE', 'Ativo')",
                              "insert into produtos (idproduto, empresa, nprod, descricao, codbarras, precovenda, situacao)"
                              " values (1, 1, 'ABC', 'PRODUTO ABC', '789', 10, 'Ativo')",
                              "insert into contasrec (idcontarec, empresa) values (12, 1)",
                              "insert into grupofin (idgrupo, descricao, tipo, empresa, tipo2) values (1, 'DINHEIRO', 'ES', 1, 'Dinheiro (a Vista)')",
                              "insert into planodeconta (idplanoconta, descricao, tipo) values (12, '1.01 - Vendas', 'Receitas')",
                              "insert into contas (idconta, nome, empresa) values (1, 'CAIXA', 1)"})
            db::execute(DM->Database, QString::fromUtf8(s));
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    // A new service order of client 0015 and one line of the grid (products: by its bar code),
    // its date cell holding 05/01/2027; `digita` types, then "Gravar"; the column read back.
    Lido ordem(os::Grade g, int coluna, const QString& campo, const std::function<bool(TCadOSForm&)>& digita)
    {
        UiScript ui;
        TCadOSForm f(prepara_nova_os());
        f.resize(1366, 768);
        EXPECT_TRUE(abre(f));
        achar<QLineEdit>(f, QStringLiteral("cliente_codigo"))->setText(QStringLiteral("15"));
        f.findChild<ui::CampoBusca*>()->confirma();
        if (g == os::Grade::Produtos) {
            f.campoCodigo()->setText(QStringLiteral("789"));
            QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
        } else if (coluna >= 0) {
            f.grade(g)->acrescenta({});
        }
        if (coluna >= 0)
            f.grade(g)->model()->setData(f.grade(g)->model()->index(0, coluna), QDate(2027, 1, 5), Qt::EditRole);
        const int antes = conta(QStringLiteral("ordemservico"));
        const bool naCelula = digita(f);
        f.gravar();
        Lido l;
        l.recusado = conta(QStringLiteral("ordemservico")) == antes;
        if (l.recusado) {
            // refused where it was typed, in the system's words, or by the save naming the field
            EXPECT_TRUE(ui.texts().contains(kInvalida) || ui.texts().join(u' ').contains(QStringLiteral("Data inválida em")))
                << ui.texts().join(u'|').toStdString();
            EXPECT_TRUE(!naCelula || ui.texts().contains(kInvalida));
            return l;
        }
        const QString tabela = campo == u"NFISCALDATA" ? QStringLiteral("ordemservico") : os::tabela(g);
        l.gravado = valor(QStringLiteral("select %1 from %2 where idordem = (select max(idordem) from ordemservico)").arg(campo, tabela));
        return l;
    }

    Lido celula(os::Grade g, int coluna, const QString& campo, const QString& texto)
    {
        return ordem(g, coluna, campo, [&](TCadOSForm& f) { return digita_celula(f.grade(g), 0, coluna, texto); });
    }

    Lido cabecalho(const QString& texto)
    {
        return ordem(os::Grade::Servicos, -1, QStringLiteral("NFISCALDATA"), [&](TCadOSForm& f) {
            digita_caixa(f, achar<ui::DateEdit>(f, "NFISCALDATA"), texto);
            return false;
        });
    }

    // The production order's time sheet: Down adds a line dated today, its "Data" typed.
    Lido producao_(const QString& texto)
    {
        UiScript ui;
        TCadProducaoForm f(producao::nova_ordem(QDate(2026, 12, 15), QStringLiteral("K")));
        EXPECT_TRUE(abre(f));
        auto* horas = achar<ui::GradeEditavel>(f, "grade_horas");
        frente(f, horas);
        horas->setFocus();
        QTest::keyClick(horas, Qt::Key_Down);
        EXPECT_EQ(horas->quantidade(), 1);
        const int antes = conta(QStringLiteral("oshoras"));
        digita_celula(horas, 0, 1, texto);
        f.gravar();
        Lido l;
        l.recusado = conta(QStringLiteral("oshoras")) == antes;
        if (l.recusado)
            EXPECT_TRUE(ui.texts().contains(kInvalida)) << ui.texts().join(u'|').toStdString();
        else
            l.gravado = valor(QStringLiteral("select data from oshoras where idoshoras = (select max(idoshoras) from oshoras)"));
        return l;
    }

    // The appointment's "Agendado p/:" (TIMESTART) or "até" (TIMEEND), from 09:30 and 18:00.
    Lido agenda_(const char* campo, const QString& texto)
    {
        UiScript ui;
        const QDate dia(2026, 12, 18);
        TCadAgendaForm e(agenda::nova(DM->Database, QDateTime(dia, QTime(9, 30)), QDateTime(dia, QTime(18, 0)), dia));
        EXPECT_TRUE(abre(e));
        const int antes = conta(QStringLiteral("agenda"));
        digita_seletor(achar<QDateTimeEdit>(e, campo), texto);
        e.gravar();
        Lido l;
        l.recusado = conta(QStringLiteral("agenda")) == antes;
        if (l.recusado)
            EXPECT_TRUE(ui.texts().contains(kInvalida)) << ui.texts().join(u'|').toStdString();
        else
            l.gravado = valor(QStringLiteral("select %1 from agenda where idagenda = (select max(idagenda) from agenda)").arg(QString::fromLatin1(campo)));
        return l;
    }

    // The cheque's history: "Data" typed (the time it shows kept), a status, "Incluir".
    Lido cheque(const QString& texto, QTime& hora)
    {
        UiScript ui;
        TCadChequeForm f(12);
        EXPECT_TRUE(abre(f));
        auto* data = achar<QDateTimeEdit>(f, "ed_data");
        data->setTime(QTime(14, 25, 36));
        hora = data->time();
        const int antes = conta(QStringLiteral("historicocheques"));
        digita_seletor(data, texto);
        achar<QComboBox>(f, "cb_status")->setCurrentIndex(0);
        clica(f, "bt_incluir");
        Lido l;
        l.recusado = conta(QStringLiteral("historicocheques")) == antes;
        if (l.recusado)
            EXPECT_TRUE(ui.texts().contains(kInvalida)) << ui.texts().join(u'|').toStdString();
        else
            l.gravado = valor(QStringLiteral("select data from historicocheques where codigo = (select max(codigo) from historicocheques)"));
        return l;
    }

    // The settlements' "Data de Vencimento" of the balance: typed, then Enter ("Ok"); a refused
    // date keeps the dialog, which its close box then shuts (today, as ever).
    Lido pede_data_(const QString& texto)
    {
        UiScript ui;
        Dialogos d(true);
        d.quando<QDialog>(
            [&](QDialog& dlg) {
                auto* p = achar<QDateTimeEdit>(dlg, "data");
                p->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(p, texto);
                QTest::keyClick(p, Qt::Key_Return);
            },
            Dialogos::Janela::Ativa, true);
        QDate data;
        Lido l;
        l.recusado = !pede_data(nullptr, QStringLiteral("Data de Vencimento"), QStringLiteral("Digite o vencimento:"), data);
        if (l.recusado) {
            EXPECT_TRUE(ui.texts().contains(kInvalida)) << ui.texts().join(u'|').toStdString();
            EXPECT_EQ(data, QDate::currentDate()) << "closed: today";
        } else {
            l.gravado = data;
        }
        return l;
    }

    // An order of 100,00 with 30,00 outsourced to one supplier, to invoice; its id.
    int ordem_a_faturar()
    {
        const int id = valor(QStringLiteral("select next value for gen_ordemservico_id from rdb$database")).toInt();
        db::execute(DM->Database, QStringLiteral("insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, situacao, vltotal,"
                                                 " vlsaldo, vltercerizado) values (:id, 1, :n, '0015', 'QUINZE', 'Aberta', 100, 0, 30)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("n"), QStringLiteral("F%1").arg(id, 5, 10, QChar(u'0'))}});
        db::execute(DM->Database, QStringLiteral("insert into osservterc (idosservterc, idordem, empresa, codfornecedor, fornecedor, valortotal)"
                                                 " values (next value for gen_osservterc_id, :id, 1, 'F1', 'OFICINA UM', 30)"),
                    {{QStringLiteral("id"), id}});
        DM->Transaction().commitRetaining();
        return id;
    }

    // "Faturar OS" on a new order: `digita` types and acts, and `tabela`'s row of the order is
    // read back; a refusal said in the system's words (or as `falta`), nothing stored.
    Lido faturamento(const QString& tabela, const QString& falta, const std::function<void(TFaturarOSForm&, const UiScript&)>& digita)
    {
        UiScript ui;
        const int id = ordem_a_faturar();
        TFaturarOSForm f(id);
        f.resize(1366, 768);
        EXPECT_TRUE(abre(f));
        digita(f, ui);
        Lido l;
        const QString sql = QStringLiteral("select %1 from %2 where idos = %3");
        l.recusado = valor(sql.arg(QStringLiteral("count(*)"), tabela).arg(id)).toInt() == 0;
        if (l.recusado) {
            EXPECT_TRUE(recusada(ui) || ui.texts().join(u'|').contains(falta)) << ui.texts().join(u'|').toStdString();
            EXPECT_EQ(conta(QStringLiteral("contasrec where idos = %1").arg(id)) + conta(QStringLiteral("contaspag where idos = %1").arg(id)), 0);
        } else {
            l.gravado = valor(sql.arg(QStringLiteral("vencto"), tabela).arg(id));
        }
        return l;
    }

    // One instalment of the whole, "Vencimento" typed in the plan's cell, "Gravar"; a date the
    // save refuses gets the focus.
    Lido faturamento_(const QString& texto)
    {
        return faturamento(QStringLiteral("fatos"), QStringLiteral("Informe o vencimento de todas as parcelas."), [&](TFaturarOSForm& f, const UiScript& ui) {
            f.findChild<QComboBox*>(QStringLiteral("sComboBox1"))->setCurrentText(QStringLiteral("DINHEIRO"));
            QTableWidget* g = f.plano()->grade();
            frente(f, g);
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Down);
            g->item(0, 3)->setText(QStringLiteral("100,00"));
            g->setCurrentCell(0, 2);
            QTest::keyClick(g, Qt::Key_F2);
            QLineEdit* editor = nullptr;
            for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible())
                    editor = e;
            EXPECT_TRUE(editor) << "the cell's editor";
            if (editor) {
                QTest::keyClicks(editor, texto);
                QTest::keyClick(editor, Qt::Key_Return);
                QApplication::processEvents(); // the view takes an editor's Enter after it
            }
            f.gravar();
            if (ui.texts().join(u'|').contains(QStringLiteral("Data inválida em")))
                EXPECT_TRUE(g->hasFocus() && g->currentRow() == 0 && g->currentColumn() == 2) << "the focus on the refused due date";
        });
    }

    // The supplier's "Vencimento" typed in its cell, "Faturar Serviços Terceirizados".
    Lido terceirizado_(const QString& texto)
    {
        return faturamento(QStringLiteral("fatosterc"), QStringLiteral("o vencimento é obrigatório"), [&](TFaturarOSForm& f, const UiScript&) {
            digita_celula(achar<ui::GradeEditavel>(f, "GridTerc"), 0, 3, texto);
            clica(f, "sBitBtn2");
        });
    }

    // The receivable's or payable's editor: a new instalment, "Vencimento" typed, "Gravar".
    Lido conta_(cadconta::Lado lado, const QString& texto)
    {
        UiScript ui;
        CadContaForm f(lado, 0);
        f.resize(1366, 768);
        EXPECT_TRUE(abre(f));
        f.recebe_planoconta(12, QStringLiteral("1.01 - Vendas"));
        achar<ui::MoneyEdit>(f, "VALOR")->setValue(100.0);
        auto* box = achar<ui::DateEdit>(f, "DATAVENCTO");
        digita_caixa(f, box, texto);
        const QString tabela = lado == cadconta::Lado::Receber ? QStringLiteral("contasrec") : QStringLiteral("contaspag");
        const int antes = conta(tabela);
        f.gravar();
        Lido l;
        l.recusado = conta(tabela) == antes;
        if (l.recusado) {
            EXPECT_TRUE(recusada(ui) || ui.texts().contains(QStringLiteral("Campo \"Vencimento\" de preenchimento obrigatório!")))
                << ui.texts().join(u'|').toStdString();
            EXPECT_EQ(QApplication::focusWidget(), box) << "the focus on Vencimento";
        } else {
            l.gravado = valor(QStringLiteral("select datavencto from %1 where %2 = %3")
                                  .arg(tabela, lado == cadconta::Lado::Receber ? QStringLiteral("idcontarec") : QStringLiteral("idcontapag"))
                                  .arg(f.registro().id().toInt()));
        }
        return l;
    }
};

TEST_F(DatasDigitadasTest, EveryDateTypedIsStoredAsShownOrRefusedWhereItWasTyped)
{
    // expected: a date (yyyy-MM-dd), "recusa", "vazio" (stored NULL), or "" (not typed there)
    struct Linha
    {
        const char* digitado;
        const char* guardado; // the date box and the grids' cells, which store what they read
        const char* seletor;  // the pickers, which keep their time
        const char* plano;    // the plans' "Vencimento", which every instalment needs
        const char* hora = nullptr;   // the time the pickers with one take; none: the time they showed
        const char* soData = nullptr; // the picker of a date alone, where it differs
    };
    const Linha linhas[] = {
        {"10/12/2026", "2026-12-10", "2026-12-10", "2026-12-10"},
        {"25/02/2027", "2027-02-25", "2027-02-25", "2027-02-25"},
        {"29/02/2028", "2028-02-29", "2028-02-29", "2028-02-29"},
        {"29/02/2027", "recusa", "recusa", "recusa"},
        {"31/04/2026", "recusa", "recusa", "recusa"},
        {"00/00/0000", "recusa", "recusa", "recusa"},
        {"1/2/26", "recusa", "2026-02-01", "recusa"},
        {"01/02/26", "recusa", "2026-02-01", "recusa"},
        {"01022026", "2026-02-01", "2026-02-01", "2026-02-01"},
        {"", "vazio", "", "recusa"},
        {"  /  /    ", "vazio", "", "recusa"},
        // outside 1900–2099: a stored date would be listed, printed and sent to the bank as another
        {"31/12/9999", "recusa", "recusa", "recusa"},
        {"01/01/1899", "recusa", "recusa", "recusa"},
        {"25/02/0207", "recusa", "recusa", "recusa"},
        // a short year ends at the blank before the time; one key past a whole date is not a day
        {"25/02/27 14:30", "", "2027-02-25", "recusa", "14:30", "recusa"},
        {"25/02/20277", "", "2027-02-25", "recusa"},
    };
    enum class Tipo { Caixa, Obrigatoria, Seletor, SoData, Plano };
    struct Entrada
    {
        const char* nome;
        Tipo tipo;
        std::function<Lido(const QString&)> digita;
    };
    QTime horaCheque;
    const std::vector<Entrada> entradas = {
        {"service order header, Emissão (date box)", Tipo::Caixa, [&](const QString& t) { return cabecalho(t); }},
        {"service order products, Data da Baixa", Tipo::Caixa, [&](const QString& t) { return celula(os::Grade::Produtos, 7, QStringLiteral("DATABAIXA"), t); }},
        {"service order outsourced, Data de Remessa", Tipo::Caixa,
         [&](const QString& t) { return celula(os::Grade::Terceirizados, 8, QStringLiteral("DATAENVIO"), t); }},
        {"service order outsourced, Data de Retorno", Tipo::Caixa,
         [&](const QString& t) { return celula(os::Grade::Terceirizados, 9, QStringLiteral("DATARETORNO"), t); }},
        {"service order hours, Data", Tipo::Caixa, [&](const QString& t) { return celula(os::Grade::Horas, 1, QStringLiteral("DATA"), t); }},
        {"production order hours, Data", Tipo::Caixa, [&](const QString& t) { return producao_(t); }},
        {"settlement balance, Data de Vencimento", Tipo::SoData, [&](const QString& t) { return pede_data_(t); }},
        {"appointment, Agendado p/:", Tipo::Seletor, [&](const QString& t) { return agenda_("TIMESTART", t); }},
        {"appointment, até", Tipo::Seletor, [&](const QString& t) { return agenda_("TIMEEND", t); }},
        {"cheque history, Data", Tipo::Seletor, [&](const QString& t) { return cheque(t, horaCheque); }},
        {"service order invoicing, plan Vencimento", Tipo::Plano, [&](const QString& t) { return faturamento_(t); }},
        {"service order invoicing, outsourced Vencimento", Tipo::Obrigatoria, [&](const QString& t) { return terceirizado_(t); }},
        {"receivable, Vencimento", Tipo::Obrigatoria, [&](const QString& t) { return conta_(cadconta::Lado::Receber, t); }},
        {"payable, Vencimento", Tipo::Obrigatoria, [&](const QString& t) { return conta_(cadconta::Lado::Pagar, t); }},
    };
    for (const Entrada& e : entradas) {
        for (const Linha& l : linhas) {
            const char* coluna = l.guardado;
            switch (e.tipo) {
            case Tipo::Caixa: break;
            case Tipo::Obrigatoria: coluna = QByteArray(l.guardado) == "vazio" ? "recusa" : l.guardado; break;
            case Tipo::Seletor: coluna = l.seletor; break;
            case Tipo::SoData: coluna = l.soData ? l.soData : l.seletor; break;
            case Tipo::Plano: coluna = l.plano; break;
            }
            const QString esperado = QString::fromLatin1(coluna);
            if (esperado.isEmpty())
                continue;
            const QString onde = QStringLiteral("%1: \"%2\"").arg(QString::fromUtf8(e.nome), QString::fromLatin1(l.digitado));
            const Lido r = e.digita(QString::fromLatin1(l.digitado));
            if (esperado == u"recusa") {
                EXPECT_TRUE(r.recusado) << onde.toStdString() << " stored " << r.gravado.toString().toStdString();
                continue;
            }
            ASSERT_FALSE(r.recusado) << onde.toStdString();
            if (esperado == u"vazio") {
                EXPECT_TRUE(r.gravado.isNull()) << onde.toStdString() << " stored " << r.gravado.toString().toStdString();
                continue;
            }
            const QDate data = r.gravado.typeId() == QMetaType::QDateTime ? r.gravado.toDateTime().date() : r.gravado.toDate();
            EXPECT_EQ(data, QDate::fromString(esperado, Qt::ISODate)) << onde.toStdString();
            // the pickers keep the time they showed, or take the one typed
            const QTime typed = l.hora ? QTime::fromString(QString::fromLatin1(l.hora), QStringLiteral("hh:mm")) : QTime();
            if (QString::fromUtf8(e.nome).startsWith(u"appointment")) {
                const QTime mostrada = QString::fromUtf8(e.nome).endsWith(u"até") ? QTime(18, 0) : QTime(9, 30);
                EXPECT_EQ(r.gravado.toDateTime().time(), l.hora ? typed : mostrada) << onde.toStdString();
            }
            if (QString::fromUtf8(e.nome).startsWith(u"cheque") && r.gravado.typeId() == QMetaType::QDateTime)
                EXPECT_EQ(r.gravado.toDateTime().time(), l.hora ? QTime(typed.hour(), typed.minute(), horaCheque.second()) : horaCheque)
                    << onde.toStdString();
        }
    }
}
