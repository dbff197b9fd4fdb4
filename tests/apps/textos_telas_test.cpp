// No text box of a screen takes more characters than the column it is saved in holds; a box
// whose text is stored nowhere says so.

#include "apps/common/NovoBanco.h"
#include "apps/common/Registro.h"
#include "core/DM.h"
#include "finance/boletos/CadBoletoForm.h"
#include "finance/cheques/CadChequeForm.h"
#include "reports/gerador/GeradorRelNovoForm.h"
#include "sales/entregas/RomaneioForm.h"
#include "service_orders/multi/CadOSMultiForm.h"
#include "platform/db/Query.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/MoneyEdit.h"
#include "sales/trocas/TrocaForm.h"
#include "service_orders/producao/CadProducaoForm.h"
#include "service_orders/producao/producao.h"
#include "service_orders/recargas/CadRecargaForm.h"
#include "tests/apps/editores.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QStyleOptionViewItem>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <memory>

namespace {

// The character length of every text column, straight from the engine's catalogue.
QHash<QString, int> comprimentos(db::Database& base)
{
    QHash<QString, int> r;
    // System names come back padded with blanks, so both are trimmed; otherwise the "TABLE.COLUMN"
    // key that confere_caixa builds would not match. rdb$character_length counts characters, not
    // bytes, the same unit as a box's limit. Numbers, dates and BLOBs are filtered out by type and
    // so get no key.
    db::Query q(base, QStringLiteral("select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name), f.rdb$character_length"
                                     " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
                                     " where f.rdb$field_type in (14, 37)"));
    for (q.open(); !q.eof(); q.next())
        r.insert(q.value(0).toString(), q.value(1).toInt());
    return r;
}

// A box the user types free text into: figures and dates are converted, and the line box inside
// a list or a spin box is its owner's.
bool caixa_de_texto(const QWidget* w)
{
    // These two are ruled out first, so the checks below need not care which Qt class they are
    // built on.
    if (qobject_cast<const ui::MoneyEdit*>(w) || qobject_cast<const ui::DateEdit*>(w))
        return false;
    const QWidget* dono = w->parentWidget();
    // An editable combo holds a line edit of its own. The combo itself is accepted further down,
    // so counting its inner box too would report one field twice, the second time without the
    // combo's properties. A box without a parent passes, since casting a null owner gives null.
    if (qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(dono) && !qobject_cast<const QAbstractSpinBox*>(dono);
    if (qobject_cast<const QPlainTextEdit*>(w))
        return true;
    // A combo that is not editable only offers its list, so nothing longer than its items can be
    // typed into it.
    auto* c = qobject_cast<const QComboBox*>(w);
    return c && c->isEditable();
}

// Boxes of the registered screens whose text is stored nowhere, by screen: the filters of a list,
// a code or barcode looked up, a total shown, a path or a log of a tool.
const QHash<QString, QStringList>& nao_gravadas()
{
    // An entry applies only where its key equals the title handed to confere_caixas, accents
    // included. A form checked under two titles therefore needs two entries, as with TVendasForm
    // and "pedido de venda". A title that is not here yields an empty list, so each writable box
    // of that screen has to be bound or marked. Listing a box that is bound to a column has no
    // effect, because the list is read only for unbound ones.
    static const QHash<QString, QStringList> r{
        {QStringLiteral("aba Agenda"), {QStringLiteral("tx_cliente"), QStringLiteral("tx_funcionario"), QStringLiteral("tx_nome_cliente"), QStringLiteral("tx_nome_funcionario")}},
        {QStringLiteral("aba Consignação"), {QStringLiteral("sEdit2"), QStringLiteral("sEdit5"), QStringLiteral("sEdit6")}},
        {QStringLiteral("aba Contas a Pagar"), {QStringLiteral("tx_plano")}},
        {QStringLiteral("aba Contas a Receber"), {QStringLiteral("tx_plano")}},
        {QStringLiteral("aba Controle de Flex (Vendas)"), {QStringLiteral("ed_nvenda"), QStringLiteral("ed_saldo")}},
        {QStringLiteral("aba Cotação p/ Compra"), {QStringLiteral("ed_fornecedor"), QStringLiteral("ed_numero")}},
        {QStringLiteral("aba Ordem de Serviço"), {QStringLiteral("tx_filtro1"), QStringLiteral("tx_filtro2"), QStringLiteral("tx_filtro3")}},
        {QStringLiteral("aba Orçamento"), {QStringLiteral("ed_cliente")}},
        {QStringLiteral("aba Pedido de Compra"), {QStringLiteral("ed_fornecedor"), QStringLiteral("ed_nota"), QStringLiteral("ed_numero")}},
        {QStringLiteral("aba Pedidos de Venda"), {QStringLiteral("ed_cliente"), QStringLiteral("ed_numero"), QStringLiteral("ed_total_afaturar"), QStringLiteral("ed_total_estornado"), QStringLiteral("ed_total_faturado")}},
        {QStringLiteral("aba Produtos / Estoque"), {QStringLiteral("sEdit2"), QStringLiteral("sEdit3"), QStringLiteral("sEdit4")}},
        {QStringLiteral("aba Pré-Vendas"), {QStringLiteral("ed_cliente"), QStringLiteral("ed_numero")}},
        {QStringLiteral("aba Troca/Devolução"), {QStringLiteral("ed_ntroca"), QStringLiteral("ed_nvenda")}},
        {QStringLiteral("TVendasForm"), {QStringLiteral("ed_codbarras"), QStringLiteral("ed_importar"), QStringLiteral("ed_localizar")}},
        {QStringLiteral("pedido de venda"), {QStringLiteral("ed_codbarras"), QStringLiteral("ed_importar"), QStringLiteral("ed_localizar")}},
        {QStringLiteral("TPreVendaForm"), {QStringLiteral("ed_codbarras")}},
        {QStringLiteral("pré-venda"), {QStringLiteral("ed_codbarras")}},
        {QStringLiteral("TCadOrcamentoForm"), {QStringLiteral("ed_codbarras")}},
        {QStringLiteral("orçamento"), {QStringLiteral("ed_codbarras")}},
        {QStringLiteral("TCadCliForm"), {QStringLiteral("ed_captcha")}},
        {QStringLiteral("clientes"), {QStringLiteral("ed_captcha")}},
        {QStringLiteral("TConsultaProdForm"), {QStringLiteral("tx_consulta")}},
        {QStringLiteral("TRelacionamentoSTForm"), {QStringLiteral("tx_pesquisa")}},
        {QStringLiteral("TBuscaOrcamentoForm"), {QStringLiteral("ed_texto")}},
        {QStringLiteral("TFatContratosForm"), {QStringLiteral("tx_ano")}},
        {QStringLiteral("THistComprasCliForm"), {QStringLiteral("sEdit1")}},
        {QStringLiteral("TSQLForm"), {QStringLiteral("AdvMemo1"), QStringLiteral("edHistorico")}},
        {QStringLiteral("TVersaoBDForm"), {QStringLiteral("sEdit1"), QStringLiteral("sMemo1"), QStringLiteral("tx_bd"), QStringLiteral("tx_bdatual")}},
        {QStringLiteral("TSintegraForm"), {QStringLiteral("sEdit1"), QStringLiteral("sMemo1"), QStringLiteral("tx_dir")}},
        {QStringLiteral("TSpedFiscalForm"), {QStringLiteral("sMemo1"), QStringLiteral("tx_dir")}},
        {QStringLiteral("TVendasMobileForm"), {QStringLiteral("Memo1")}},
        {QStringLiteral("TIntegracaoContabilForm"), {QStringLiteral("sEdit3")}},
        {QStringLiteral("TPafEcfForm"), {QStringLiteral("sEdit1"), QStringLiteral("sEdit2")}},
        {QStringLiteral("TProdCloneForm"), {QStringLiteral("tx_empresa_desti")}},
        {QStringLiteral("TUpdateProdForm"), {QStringLiteral("sEdit1")}},
        {QStringLiteral("TGeradorRelForm"), {QStringLiteral("Edit1"), QStringLiteral("SynEdit1")}},
        {QStringLiteral("TOSWebForm"), {QStringLiteral("tx_adicionar")}},
    };
    return r;
}

// A text box bound to nothing must say that its text is not stored; one bound to a text column
// takes at most the column's length.
void confere_caixa(QWidget* c, const QString& nome, const QString& titulo, const QHash<QString, int>& colunas, QStringList& falhas,
                   int& conferidas)
{
    // A property that was never set reads as an empty string, which is how an unbound box is
    // recognised.
    const QString coluna = c->property("coluna").toString();
    if (coluna.isEmpty()) {
        // a box only shown (a code, a name, a total found elsewhere) takes nothing typed
        if (c->property("readOnly").toBool())
            return;
        // Either proof is enough: the mark on the widget itself, or its name listed under this
        // screen's title.
        if (!ui::eNaoGravada(c) && !nao_gravadas().value(titulo).contains(c->objectName()))
            falhas << nome + QStringLiteral(" is bound to no column and not marked as stored nowhere");
        return;
    }
    const QString tabela = c->property("tabela").toString();
    // The width is looked up by table and column together, so a column without its table cannot be
    // checked and counts as a failure.
    if (tabela.isEmpty()) {
        falhas << nome + QStringLiteral(" edits ") + coluna + QStringLiteral(" of no table");
        return;
    }
    // QHash::value gives 0 for a key the map lacks, which is how a column of another type is told
    // apart from a text one.
    const int largura = colunas.value(tabela + u'.' + coluna);
    if (largura == 0)
        return; // no text column: a number, a date, a text BLOB
    // Only boxes really compared with a column width are counted. The tests demand a minimum of
    // them, so a run that finds no bound boxes cannot pass with an empty failure list.
    ++conferidas;
    // A limit of zero or less is treated as no limit and fails. For a column of 60, limits of 40
    // and 60 pass, while 61 and 0 are reported. A limit shorter than the column is accepted here.
    const int maximo = ui::maximo(c);
    if (maximo <= 0 || maximo > largura)
        falhas << QStringLiteral("%1 (%2.%3) takes %4, the column %5").arg(nome, tabela, coluna).arg(maximo).arg(largura);
}

// Every text box of `tela`, and the editor of every cell of its editable grids (a row is added to
// an empty one), held to confere_caixa.
void confere_caixas(QWidget* tela, const QString& titulo, const QHash<QString, int>& colunas, QStringList& falhas, int& conferidas)
{
    // The search is recursive and ignores visibility, so boxes on tab pages that are not in front
    // are checked as well. An unnamed box is reported by its class.
    for (QWidget* c : tela->findChildren<QWidget*>()) {
        if (caixa_de_texto(c))
            confere_caixa(c, titulo + QStringLiteral(": ") + (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName()),
                          titulo, colunas, falhas, conferidas);
    }
    // A grid has no text box until a cell is edited, so findChildren above cannot see these; each
    // column's editor is made by hand instead.
    for (ui::GradeEditavel* g : tela->findChildren<ui::GradeEditavel*>()) {
        if (g->somenteLeitura())
            continue;
        // Without a row, index(0, k) is invalid and no column would count as editable, so an empty
        // grid would be passed over unchecked.
        if (g->quantidade() == 0)
            g->acrescenta({});
        QAbstractItemModel* m = g->model();
        for (int k = 0; k < m->columnCount(); ++k) {
            // Row 0 speaks for the whole column.
            const QModelIndex i = m->index(0, k);
            if (!(m->flags(i) & Qt::ItemIsEditable))
                continue;
            // The editor comes from the cell's own delegate, with the viewport as parent as the
            // view itself would do, so it carries the limit and properties the user's editor has.
            // The unique_ptr deletes it before the next column, ahead of the viewport that would
            // otherwise own it. A delegate may return null for a cell, hence the test that
            // follows.
            std::unique_ptr<QWidget> e(g->itemDelegateForIndex(i)->createEditor(g->viewport(), QStyleOptionViewItem(), i));
            if (!e || !caixa_de_texto(e.get()))
                continue;
            confere_caixa(e.get(), QStringLiteral("%1: %2 / %3").arg(titulo, g->objectName(), m->headerData(k, Qt::Horizontal).toString()),
                          titulo, colunas, falhas, conferidas);
        }
    }
}

} // namespace

// Gives each test a demonstration database with company 1 open and the screens registered, so that
// registradas() has something to return and the forms find data.
class TextosTelasTest : public DmTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the next lines already use DM.
        DmTest::SetUp();
        cria_demonstracao(DM->Database);
        DM->abre_empresa(1);
        registra_telas();
    }
    void TearDown() override
    {
        // Undone in reverse: the registry is emptied before the base fixture is torn down.
        telas::limpa();
        DmTest::TearDown();
    }
};

// Builds one list out of the document editors, three more documents and the record editors, then
// checks each window without showing it. Failures are gathered and reported together, so one run
// names each offending box.
TEST_F(TextosTelasTest, EveryTextBoxOfTheEditorsTakesAtMostItsColumn)
{
    UiScript caixas;
    const QHash<QString, int> colunas = comprimentos(DM->Database);
    const QDate hoje = QDate::currentDate();
    auto editores = editores_documentos();
    editores.emplace_back("troca", [] { return new TTrocaForm; });
    editores.emplace_back("produção", [=] { return new TCadProducaoForm(producao::nova_ordem(hoje, QStringLiteral("K"))); });
    editores.emplace_back("recarga", [] { return new TCadRecargaForm(QVariant()); });
    for (auto& e : editores_registros())
        editores.push_back(std::move(e));
    QStringList falhas;
    int conferidas = 0;
    for (const auto& [titulo, fabrica] : editores) {
        std::unique_ptr<QWidget> w(fabrica());
        // a register of rows edits a new one after "Cadastrar"
        if (auto* b = w->findChild<QPushButton*>(QStringLiteral("bt_cadastrar")); b && b->isEnabled())
            b->click();
        // The titles are UTF-8 with accents; decoded otherwise, they would not match the keys of
        // nao_gravadas.
        confere_caixas(w.get(), QString::fromUtf8(titulo), colunas, falhas, conferidas);
        // The cast is null for windows that are not documents. A document is put in the Navegando
        // state before its unique_ptr destroys it at the end of the turn.
        if (auto* e = qobject_cast<ui::EditorDocumento*>(w.get()))
            e->setEstado(ui::EditorDocumento::Estado::Navegando);
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_GT(conferidas, 100) << "the editors' text boxes were found";
}

// Runs the same check over the registry, where unbound boxes such as list filters are common and
// the exemption list does most of its work.
TEST_F(TextosTelasTest, EveryTextBoxOfEveryRegisteredScreenTakesAtMostItsColumnOrIsStoredNowhere)
{
    UiScript caixas;
    Dialogos dialogos;
    const QHash<QString, int> colunas = comprimentos(DM->Database);
    QStringList falhas;
    int conferidas = 0;
    std::vector<Tela> todas = registradas();
    // Guards against a registry that was filled only in part, which would make the check pass for
    // want of screens.
    EXPECT_GE(todas.size(), 100u);
    // dialogs the screens open on their own that save what is typed
    todas.push_back({QStringLiteral("TGeradorRelNovoForm"), [] { return new TGeradorRelNovoForm; }});
    todas.push_back({QStringLiteral("TCadOSMultiForm"), [] { return new TCadOSMultiForm; }});
    todas.push_back({QStringLiteral("TRomaneioForm"), [] { return new TRomaneioForm; }});
    todas.push_back({QStringLiteral("TRotaForm"), [] { return new TRotaForm; }});
    todas.push_back({QStringLiteral("TCadChequeForm"), [] { return new TCadChequeForm(0); }});
    todas.push_back({QStringLiteral("TCadBoletoForm"), [] { return new TCadBoletoForm(1); }});
    for (const Tela& t : todas) {
        std::unique_ptr<QWidget> w(t.fabrica());
        if (!w)
            continue; // a factory may refuse when what it needs is missing, saying so
        confere_caixas(w.get(), t.nome, colunas, falhas, conferidas);
        if (auto* e = qobject_cast<ui::EditorDocumento*>(w.get()))
            e->setEstado(ui::EditorDocumento::Estado::Navegando);
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " boxes:\n" << falhas.join(u'\n').toStdString();
    EXPECT_GT(conferidas, 350) << "the screens' bound text boxes were found";
}

// A notes box of a header cuts what is pasted at its column's length.
TEST_F(TextosTelasTest, TheSalesOrdersInvoiceRemarksTakeTwoThousandCharacters)
{
    UiScript caixas;
    TVendasForm f;
    if (auto* b = f.findChild<QPushButton*>(QStringLiteral("bt_novo")); b && b->isEnabled())
        b->click();
    // The limit has to hold for text set as a whole, not only for keys typed one by one: 4000
    // characters go in and exactly 2000 must remain.
    auto* nf = f.findChild<QPlainTextEdit*>(QStringLiteral("NF_OBS"));
    ASSERT_TRUE(nf);
    nf->setPlainText(QString(4000, u'x'));
    EXPECT_EQ(nf->toPlainText().size(), 2000);
    f.setEstado(ui::EditorDocumento::Estado::Navegando);
}
