/*
 * Keeps the four line grids of a service order (products, services, outsourced services and hours)
 * in step with the order's lines in memory. A typed cell passes through linhaAlterada and a
 * lookup's choice through one of the recebe_ methods; both work on a copy of the line, then give
 * it to mostra, which writes it to the order and the grid together. Row i of a grid and line i of
 * the order must be the same line, so leLinhas evens out the counts before a line is reached by
 * index or added. The signal mudou tells listeners that a grid's sums may have changed.
 */
#include "service_orders/editor/GradesOS.h"

#include "core/documentos/validacao.h"
#include "core/DM.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/documentos/linhas.h"
#include "core/programa.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Campos.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "service_orders/os/linhas_os.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

using money::Decimal;
using namespace Qt::StringLiterals;
using Col = ui::ColunaEditavel;

namespace {

QPushButton* botao_grade(const QString& texto, const QString& nome)
{
    auto* b = new QPushButton(texto);
    b->setObjectName(nome);
    // Without this, Enter pressed in a field of a dialog could press the button, since Qt makes a
    // dialog's push buttons auto-default.
    b->setAutoDefault(false);
    return b;
}

// A grid column chosen from a drop-down list ("Baixar do Estoque?", "Categoria").
class Lista : public QStyledItemDelegate
{
public:
    Lista(QStringList itens, QObject* pai) : QStyledItemDelegate(pai), itens_(std::move(itens)) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(pai);
        c->addItems(itens_);
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        // A non-editable combo box ignores a text it does not hold and stays on its first entry,
        // so the lists given here begin with an empty one.
        static_cast<QComboBox*>(e)->setCurrentText(i.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        m->setData(i, static_cast<QComboBox*>(e)->currentText(), Qt::EditRole);
    }

private:
    QStringList itens_;
};

// A product or service lookup over the table in use: without the right to see values, no prices.
template <class Busca>
void abre_busca(Busca& f, const QString& titulo, const QString& texto)
{
    // Everything is set before execDialog, which runs the window modally: the prices are hidden
    // before a search can fill the list, and a text already typed in the cell starts the search at
    // once.
    f.setWindowTitle(titulo);
    if (negado(Direito{"OS_OS_PERMVALORES"}))
        f.escondePrecos();
    if (!texto.isEmpty())
        f.pesquisa(texto);
    ui::execDialog(f);
}

// Serves both as the drop-down's choices and as the test in the products grid's aceita, so the two
// cannot drift apart. The comparison is exact: "Sim" passes and "sim" is refused.
const QStringList kBaixas = {QString(), u"Sim"_s, u"Não"_s, u"Baixado"_s};

} // namespace

// The three monta methods run first because the loop uses the grids and removal buttons they
// create. A row added in a grid starts as an empty map; leLinhas later turns it into a line of the
// order.
GradesOS::GradesOS(ContextoOS& c) : QObject(&c.janela), c_(c)
{
    montaItens();
    montaTerceirizados();
    montaHoras();
    for (int g = 0; g < 4; ++g) {
        const auto tipo = os::Grade(g);
        ui::GradeEditavel* grade = grades_[size_t(g)];
        grade->tabela(os::tabela(tipo));
        grade->novaLinha = [] { return QVariantMap(); };
        grade->alterada = [this, tipo](int linha, const QString& campo) { linhaAlterada(tipo, linha, campo); };
        grade->busca = [this, tipo](int linha, const QString& campo) { busca(tipo, linha, campo); };
        mostra(tipo);
        connect(retirar_[size_t(g)], &QPushButton::clicked, this, [this, tipo] { retirar(tipo); });
    }
}

GradesOS::~GradesOS() = default;

QLineEdit* GradesOS::campoCodigo() const { return entrada_->campoCodigo(); }

// Builds the code entry box and the products and services grids. The settings in cfg decide which
// columns can be typed, so they must be loaded before this object is created.
void GradesOS::montaItens()
{
    const os::ConfigOS& cfg = c_.cfg;
    // the entry row's code box alone: the quantity comes typed before the code
    ui::LinhaEntrada::Opcoes op;
    op.avisaNaoEncontrado = false; // a code read adds its line or says why not
    entrada_ = new ui::LinhaEntrada(u"entrada"_s, op);
    entrada_->setLimite(documentos::limite());
    // The entry row is built whole by its class and only its code box is kept visible; the total
    // box and the labels are hidden separately below.
    for (QWidget* w : entrada_->controles())
        w->setVisible(w == entrada_->campoCodigo());
    entrada_->campoTotal()->hide();
    for (QLabel* l : entrada_->findChildren<QLabel*>())
        l->hide();
    campoCodigo()->setObjectName(u"sEdit3"_s);
    // One text carries both the quantity and the code, so the box takes more than a code's own
    // length; le_qtde_codigo splits the text later.
    campoCodigo()->setMaxLength(32767);
    // a code read finds its product; the row's other boxes stay hidden
    ui::naoGravadas(entrada_);
    connect(entrada_, &ui::LinhaEntrada::codigoConfirmado, this, [this] { incluiPorCodigo(); });
    modoCodigo_ = new QComboBox;
    modoCodigo_->setObjectName(u"cb_modocodigo"_s);
    modoCodigo_->addItems({u"por Código de Barras"_s, u"por Referência"_s});
    retirar_[0] = botao_grade(u"Retirar Produto"_s, u"bt_retirarproduto"_s);
    retirar_[1] = botao_grade(u"Retirar Serviço"_s, u"bt_retirarservico"_s);

    // The column positions matter elsewhere: 2 (DESCRICAO) receives the cursor after a code is
    // read, 3 and 5 (VALOR, VALORTOTAL) are hidden by escondeValores, and 6 (BAIXA) gets the
    // drop-down list. A column inserted before them requires those numbers to change too.
    grades_[0] = new ui::GradeEditavel({Col{"MAIS", "+", 24, -1, false, true}, Col{"NPROD", "Código", 90},
                                        Col{"DESCRICAO", "Descrição", 300, -1, cfg.produtoAvulso, true},
                                        Col{"VALOR", "Valor", 90, 2, cfg.alteraPrecoProduto}, Col{"QTDE", "Qtde", 70, 3},
                                        Col{"VALORTOTAL", "Valor Total", 90, 2, false}, Col{"BAIXA", "Baixar do Estoque?", 110},
                                        ui::coluna_data(u"DATABAIXA"_s, u"Data da Baixa"_s, 90, !cfg.baixaManual),
                                        Col{"OBS", "Observações (ctrl + enter pular linha)", 260}});
    grades_[0]->setObjectName(u"grid_osprod"_s);
    // The column is hidden rather than left out, so the positions after it are the same with or
    // without manual write-off.
    grades_[0]->setColumnHidden(6, !cfg.baixaManual);
    grades_[0]->setItemDelegateForColumn(6, new Lista(kBaixas, this));
    // VALOR and VALORTOTAL sit at 3 and 5 as in the products grid, which lets escondeValores treat
    // both grids with the same numbers.
    grades_[1] = new ui::GradeEditavel({Col{"MAIS", "+", 24, -1, false, true}, Col{"NSERVICO", "Código", 90},
                                        Col{"DESCRICAO", "Descrição", 300, -1, cfg.servicoAvulso, true},
                                        Col{"VALOR", "Valor", 90, 2, cfg.alteraPrecoServico}, Col{"QTDE", "Qtde", 70, 3},
                                        Col{"VALORTOTAL", "Valor Total", 90, 2, false},
                                        Col{"OBS", "Observações (ctrl + enter pular linha)", 260}});
    grades_[1]->setObjectName(u"grid_osserv"_s);
    for (int g : {0, 1}) {
        ui::GradeEditavel* grade = grades_[size_t(g)];
        const bool produtos = g == 0;
        // Decides whether a typed value may enter the cell, before linhaAlterada applies it. The
        // write-off test comes first so that it also covers the code and BAIXA cells. The
        // parameter linha hides the method of that name, hence this->linha.
        grade->aceita = [this, produtos](int linha, const QString& campo, const QVariant& valor) {
            // a written-off line keeps all but its remark: what left stock is what it charges
            if (produtos && campo != u"OBS" && os::baixada(this->linha(os::Grade::Produtos, linha), c_.cfg.baixaManual))
                return false;
            if (campo == u"NPROD" || campo == u"NSERVICO")
                return documentos::codigo_aceito(valor.toString());
            if (campo == u"BAIXA")
                return kBaixas.contains(valor.toString());
            return true;
        };
    }
}

// These columns do not depend on the settings. VALOR is the cost typed by the user: a service
// chosen in the lookup fills in code and description but leaves this value alone.
void GradesOS::montaTerceirizados()
{
    retirar_[2] = botao_grade(u"Retirar Serviço"_s, u"bt_retirarterc"_s);
    grades_[2] = new ui::GradeEditavel({Col{"MAIS", "+", 24, -1, false, true}, Col{"CODFORNECEDOR", "Cod. Fornecedor", 110},
                                        Col{"FORNECEDOR", "Fornecedor", 200, -1, true, true}, Col{"NSERVICO", "Código", 80},
                                        Col{"DESCRICAO", "Descrição", 240, -1, true, true}, Col{"VALOR", "Valor Custo", 90, 2},
                                        Col{"QTDE", "Qtde", 70, 3}, Col{"VALORTOTAL", "Valor Total", 90, 2, false},
                                        ui::coluna_data(u"DATAENVIO"_s, u"Data de Remessa"_s, 110),
                                        ui::coluna_data(u"DATARETORNO"_s, u"Data de Retorno"_s, 110),
                                        Col{"OBS", "Obervações (ctrl + enter pular linha)", 240}});
    grades_[2]->setObjectName(u"grid_osservterc"_s);
}

// Builds the hours grid, restores its column widths and only then starts saving them. The
// categories are read from the database once, here, so a category created later appears when the
// window is next opened.
void GradesOS::montaHoras()
{
    retirar_[3] = botao_grade(u"Retirar"_s, u"bt_retirarhora"_s);
    lancar_ = botao_grade(u"Lançar nos serviços executados"_s, u"bt_lancarhoras"_s);
    grades_[3] = new ui::GradeEditavel({Col{"TIPO", "Categoria", 110}, ui::coluna_data(u"DATA"_s, u"Data"_s, 80), Col{"HORAINI", "Hora Inicial", 70},
                                        Col{"HORAFIN", "Hora Final", 70}, Col{"HORATOT", "Hora Total", 70, -1, false},
                                        Col{"VALORHORA", "Valor Hora", 80, 2}, Col{"VALORTOT", "Valor Total", 80, 2, false},
                                        Col{"IDTECNICO", "Cod Tec", 60, -1, true, true}, Col{"TECNICO", "Técnico", 150, -1, false},
                                        Col{"IDTECNICO2", "Cod Tec 2", 60, -1, true, true}, Col{"TECNICO2", "Técnico 2", 150, -1, false},
                                        Col{"OBS", "Observações", 200}});
    ui::GradeEditavel* horas = grades_[3];
    horas->setObjectName(u"grid_oshoras"_s);
    // the columns' widths in tabelas.ini, [OS_HRS] SETTINGS, as "FIELD:width,..."
    const QStringList campos = {"TIPO", "DATA", "HORAINI", "HORAFIN", "HORATOT", "VALORHORA", "VALORTOT",
                                "IDTECNICO", "TECNICO", "IDTECNICO2", "TECNICO2", "OBS"};
    const QString tabelas = arquivo_programa(u"tabelas.ini"_s);
    // With "tipo:110,DATA:x" the first part gives index 0 and width 110, because the name is
    // trimmed and uppercased; the second is skipped because x is no number. Unknown names and
    // widths of zero or less are skipped too, leaving the default width.
    for (const QString& parte : ini::IniFile::value(tabelas, u"OS_HRS"_s, u"SETTINGS"_s).split(u',', Qt::SkipEmptyParts)) {
        const QStringList cv = parte.split(u':');
        const int c = campos.indexOf(cv.value(0).trimmed().toUpper());
        bool ok = false;
        const int largura = cv.value(1).toInt(&ok);
        // The index in campos is used directly as the column number, so that list must keep the
        // same order as the grid's columns.
        if (c >= 0 && ok && largura > 0)
            horas->setColumnWidth(c, largura);
    }
    // Connected after the stored widths are applied; otherwise each restored column would already
    // rewrite the file. Each resize writes the widths of the whole grid, not just of the column
    // moved.
    connect(horas->horizontalHeader(), &QHeaderView::sectionResized, this, [horas, campos, tabelas] {
        QStringList partes;
        for (int c = 0; c < campos.size(); ++c)
            partes << u"%1:%2"_s.arg(campos[c]).arg(horas->columnWidth(c));
        ini::IniFile::setValue(tabelas, u"OS_HRS"_s, u"SETTINGS"_s, partes.join(u','));
    });
    horas->setItemDelegateForColumn(0, new Lista(QStringList{QString()} + os::descricoes_grupofin(DM->Database, DM->empresa(), u"OSHRS"_s), this));
    horas->aceita = [](int, const QString& campo, const QVariant& valor) {
        // An empty hour is accepted so that a cell can be cleared or left for later; anything else
        // must be a valid hour.
        if (campo == u"HORAINI" || campo == u"HORAFIN")
            return valor.toString().trimmed().isEmpty() || os::hora_valida(valor.toString());
        return true;
    };
}

// Compares counts only: lines already in the order keep their content. With 2 lines in the order
// and 3 rows in the grid, row 2 (counting from 0) becomes the third line; with more lines than
// rows, the last ones are dropped.
void GradesOS::leLinhas()
{
    // rows appended by Down (or by hand) are the order's empty lines until typed
    for (int g = 0; g < 4; ++g) {
        auto& linhas = c_.doc.linhas[g];
        const ui::GradeEditavel* grade = grades_[size_t(g)];
        linhas.resize(std::min(linhas.size(), size_t(grade->quantidade())));
        while (linhas.size() < size_t(grade->quantidade()))
            linhas.push_back(os::linha_os(os::Grade(g), grade->linha(int(linhas.size()))));
    }
}

// The reference points into a vector that may grow or shrink, so it must not be held across a call
// that adds or removes lines. An index outside the grid's rows makes at() throw std::out_of_range.
documentos::Linha& GradesOS::linha(os::Grade g, int i)
{
    leLinhas();
    return c_.doc.linhas[int(g)].at(size_t(i));
}

// Rebuilds the whole grid from the order, the opposite direction of leLinhas. Rows present only in
// the grid would be lost, so incluiPorCodigo calls leLinhas before it gets here.
void GradesOS::mostra(os::Grade g)
{
    std::vector<QVariantMap> linhas;
    for (const documentos::Linha& l : c_.doc.linhas[int(g)])
        linhas.push_back(os::colunas_os(g, l));
    grades_[size_t(g)]->setLinhas(std::move(linhas));
}

void GradesOS::mostra(os::Grade g, int i, const documentos::Linha& l)
{
    // The order is written first, then the grid row is drawn from the same line, so computed cells
    // such as totals show what the order holds.
    linha(g, i) = l;
    grades_[size_t(g)]->setLinha(i, os::colunas_os(g, l));
}

// Read again at each call, so a price table changed in the window applies to the next product or
// service; lines already priced are not touched here.
QString GradesOS::tabela(os::Grade g) const
{
    return c_.campos.le(g == os::Grade::Produtos ? u"TABELAPRECO"_s : u"TABELAPRECOS"_s).toString();
}

void GradesOS::busca(os::Grade g, int linha, const QString& campo)
{
    // The recebe_ methods get only the chosen item, so the grid and row that asked for it are kept
    // here for them.
    buscaGrade_ = g;
    buscaLinha_ = linha;
    // A text typed in the description becomes the search; a lookup opened from another column
    // starts without one.
    const QString texto = campo == u"DESCRICAO" ? this->linha(g, linha).descricao : QString();
    QWidget* pai = &c_.janela;
    switch (g) {
    case os::Grade::Produtos: {
        if (os::baixada(this->linha(g, linha), c_.cfg.baixaManual))
            return; // its product left stock: another one would change what was taken out
        TBuscaProdForm f(pai);
        f.origem = u"os"_s;
        f.setReceptor(this);
        f.setTabelaPreco(tabela(g));
        return abre_busca(f, u"Localizar Produto - Tabela Selecionada: "_s + tabela(g), texto);
    }
    case os::Grade::Servicos: {
        TBuscaServForm f(this, pai);
        f.variavel = u"os"_s;
        return abre_busca(f, u"Localizar Serviço - Tabela Selecionada: "_s + tabela(g), texto);
    }
    case os::Grade::Terceirizados:
        if (campo == u"FORNECEDOR")
            return busca_fornecedor(this, u"os"_s, pai);
        return busca_servico(this, u"osterc"_s, texto, pai);
    case os::Grade::Horas:
        // The employee lookup opens only while the code cell is empty, so a technician already
        // entered is not replaced by accident. The numbers 3 and 4 tell the first technician from
        // the second, and recebe_funcionario tests for 3.
        if (this->linha(g, linha).extras.value(campo).toString().isEmpty())
            busca_funcionario(this, campo == u"IDTECNICO" ? 3 : 4, false, QString(), pai);
        return;
    }
}

// Called by the grid after a cell was accepted. The code columns look up the item, supplier or
// technician, and value or quantity recomputes the line's total; a remark is just stored.
void GradesOS::linhaAlterada(os::Grade g, int i, const QString& campo)
{
    // the typed cell into the order's line; its rules run on a copy, the line taken when they pass
    documentos::Linha l = linha(g, i);
    os::poe_coluna(g, l, campo, grades_[size_t(g)]->linha(i).value(campo));
    const int empresa = DM->empresa();
    switch (g) {
    case os::Grade::Produtos:
    case os::Grade::Servicos:
        if (campo == u"NPROD") {
            if (const auto p = os::produto_por_codigo(DM->Database, empresa, l.codigo))
                os::poe_produto(l, *p, c_.tabProd, tabela(g));
            else
                os::sem_item(l);
        } else if (campo == u"NSERVICO") {
            if (const auto s = os::servico_por_codigo(DM->Database, empresa, l.codigo))
                os::poe_servico(l, *s, c_.tabServ, tabela(g));
            else
                os::sem_item(l);
        } else if (campo == u"VALOR" || campo == u"QTDE") {
            os::total_linha(l);
        }
        break;
    case os::Grade::Terceirizados:
        if (campo == u"CODFORNECEDOR")
            l.extras.insert(u"FORNECEDOR"_s, os::fornecedor_por_codigo(DM->Database, empresa, l.extras.value(campo).toString()));
        else if (campo == u"VALOR" || campo == u"QTDE")
            os::total_linha(l);
        break;
    case os::Grade::Horas:
        if (campo == u"IDTECNICO" || campo == u"IDTECNICO2")
            l.extras.insert(campo == u"IDTECNICO" ? u"TECNICO"_s : u"TECNICO2"_s,
                            os::funcionario(DM->Database, empresa, os::Papel::Tecnico, l.extras.value(campo).toString()));
        else
            os::hora_digitada(l, campo);
        break;
    }
    // The line must be in the order before mudou is emitted, because a listener that sums the grid
    // reads the order.
    mostra(g, i, l);
    Q_EMIT mudou(g);
}

// Adds the product of a typed or scanned code, or merges it into a line that already has it. Each
// refusal gives the user a message and returns to the code box; the order then holds the same
// lines as before.
void GradesOS::incluiPorCodigo()
{
    if (!podeAlterar())
        return;
    QString porque;
    const auto qc = documentos::le_qtde_codigo(campoCodigo()->text(), &porque);
    if (!qc) {
        ui::mensagem(porque, u"ATENÇÃO"_s, ui::Icon::Error);
        entrada_->retomaCodigo();
        return;
    }
    const auto modo = modoCodigo_->currentIndex() == 1 ? os::ModoCodigo::Referencia : os::ModoCodigo::Barras;
    const auto p = os::produto_por_leitura(DM->Database, DM->empresa(), modo, qc->codigo);
    if (!p) {
        ui::mensagem(u"Produto não localizado."_s, u"ATENÇÃO"_s, ui::Icon::Information);
        entrada_->retomaCodigo(); // the next code replaces this one, also after a Tab
        return;
    }
    // Rows appended in the grid must be in the order before the copy is taken; otherwise they
    // would be missing after a restore, and the index returned below would not match the grid.
    leLinhas();
    // inclui_produto changes the lines before confere_linha can judge the result, so undoing needs
    // the whole earlier list: the change may be a new line or a larger quantity in an old one.
    const std::vector<documentos::Linha> antes = c_.doc.produtos();
    // Stays negative when inclui_produto refuses because of a written-off line; that case is
    // answered after the limit and overflow refusals.
    int i = -1;
    QString recusa;
    try {
        i = os::inclui_produto(c_.doc.produtos(), *p, qc->qtde, c_.tabProd, tabela(os::Grade::Produtos), c_.cfg.baixaManual);
        // the line as it will be (a code already on the order merged into its line) within the
        // columns' limit, or nothing added
        if (i >= 0)
            recusa = documentos::confere_linha(c_.doc.produtos()[size_t(i)], {true, true});
        if (i >= 0 && recusa.isEmpty())
            mostra(os::Grade::Produtos); // a line past what its columns keep stops here, the grid untouched
    } catch (const std::overflow_error& e) {
        // An overflow in the arithmetic joins the same path as a line past its limit: the message
        // is shown and the copy put back.
        recusa = QString::fromUtf8(e.what());
    }
    if (!recusa.isEmpty()) {
        c_.doc.produtos() = antes;
        ui::mensagem(recusa, u"ATENÇÃO"_s, ui::Icon::Warning);
        entrada_->retomaCodigo();
        return;
    }
    if (i < 0) {
        recusaBaixada();
        entrada_->retomaCodigo();
        return;
    }
    grades_[0]->setCurrentIndex(grades_[0]->model()->index(i, 2));
    // The code stays selected so that the next reading replaces it, and several products can be
    // read one after another.
    campoCodigo()->selectAll();
    Q_EMIT mudou(os::Grade::Produtos); // the totals with it
}

// Removes the current row after a confirmation. The write-off test comes before the question, so
// the user is not asked about a line that cannot go.
void GradesOS::retirar(os::Grade g)
{
    ui::GradeEditavel* grade = grades_[size_t(g)];
    const int i = grade->linhaAtual();
    if (i < 0 || !podeAlterar())
        return;
    if (g == os::Grade::Produtos && os::baixada(linha(g, i), c_.cfg.baixaManual)) {
        recusaBaixada();
        return;
    }
    if (ui::show({documentos::pergunta_retirada(), documentos::titulo_retirada(), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    // A line with an id is remembered in removidas, because after the erase nothing else in the
    // order tells that it was there. A line without an id needs no such record.
    const QVariant id = linha(g, i).id;
    if (id.isValid() && !id.isNull())
        c_.doc.removidas[int(g)].push_back(id);
    // The order and the grid lose the same index. Removing from only one would make leLinhas,
    // which looks at counts alone, drop or add a line at the end instead.
    c_.doc.linhas[int(g)].erase(c_.doc.linhas[int(g)].begin() + i);
    grade->remove(i);
    Q_EMIT mudou(g);
}

// Stops at the first grid that fails its own check, so the user deals with one problem at a time.
bool GradesOS::confere()
{
    for (ui::GradeEditavel* g : grades_)
        if (!g->confere())
            return false;
    return true;
}

void GradesOS::recusaBaixada()
{
    ui::mensagem(os::texto_retirada_baixada(), u"ERRO"_s, ui::Icon::Warning);
}

void GradesOS::lancaHoras(const QString& horatotal, const Decimal& valor)
{
    // With 2 lines in the order and 3 rows in the grid, adding at once would put the hours at
    // index 2 in the order but 3 in the grid. Evening out first gives both 4, with the hours last.
    leLinhas();
    c_.doc.servicos().push_back(os::linha_horas_trabalhadas(horatotal, valor));
    grades_[1]->acrescenta(os::colunas_os(os::Grade::Servicos, c_.doc.servicos().back()));
    Q_EMIT mudou(os::Grade::Servicos);
}

// The loop ends before index 3, so the hours grid and its buttons are not locked here.
void GradesOS::travaLinhas()
{
    campoCodigo()->setEnabled(false);
    for (int g = 0; g < 3; ++g) {
        retirar_[size_t(g)]->setEnabled(false);
        // the remarks stay open to typing, as on the other terminal's order
        grades_[size_t(g)]->setSomenteLeitura(true, {u"OBS"_s});
    }
}

void GradesOS::escondeValores()
{
    // Columns 3 and 5 are the value and the line total in both grids. Only the display changes:
    // the order's lines keep their values and go on being summed.
    for (int g : {0, 1}) {
        grades_[size_t(g)]->setColumnHidden(3, true);
        grades_[size_t(g)]->setColumnHidden(5, true);
    }
}

// ---- lookups ---------------------------------------------------------------------------------

void GradesOS::recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm&)
{
    ui::GradeEditavel* grade = grades_[0];
    // The row was noted when the lookup opened, so it is checked against the grid's current size
    // before use; a choice for a row that is gone is dropped.
    if (buscaLinha_ < 0 || buscaLinha_ >= grade->quantidade())
        return;
    documentos::Linha l = linha(os::Grade::Produtos, buscaLinha_);
    os::poe_produto(l, {p.nprod, p.descricao, {p.precovenda, p.precovenda2, p.precovenda3}, p.controlalote == u"Sim"},
                    c_.tabProd, tabela(os::Grade::Produtos));
    mostra(os::Grade::Produtos, buscaLinha_, l);
    Q_EMIT mudou(os::Grade::Produtos);
}

// Serves two grids, and buscaGrade_ tells which one asked. For the services grid the price comes
// from the selected table; for the outsourced grid the typed cost stays.
void GradesOS::recebe_servico(const ServicoEscolhido& s)
{
    const bool terc = buscaGrade_ == os::Grade::Terceirizados;
    ui::GradeEditavel* grade = grades_[terc ? 2 : 1];
    if (buscaLinha_ < 0 || buscaLinha_ >= grade->quantidade())
        return;
    const auto g = terc ? os::Grade::Terceirizados : os::Grade::Servicos;
    documentos::Linha l = linha(g, buscaLinha_);
    if (terc) {
        l.codigo = s.nservico;
        l.descricao = s.descricao;
        // A line without a quantity gets 1, so total_linha has one to work with; a quantity
        // already typed, for example 3, is kept.
        if (l.sem_qtde) {
            l.qtde = 1;
            l.sem_qtde = false;
        }
        os::total_linha(l);
    } else {
        os::poe_servico(l, {s.nservico, s.descricao, {Decimal::de_double(s.valor), Decimal::de_double(s.valor2), Decimal::de_double(s.valor3)}},
                        c_.tabServ, tabela(os::Grade::Servicos));
    }
    mostra(g, buscaLinha_, l);
    Q_EMIT mudou(terc ? os::Grade::Terceirizados : os::Grade::Servicos);
}

// Fills in the code and name together, as linhaAlterada does for a typed code. No value or
// quantity changes, so mudou is not emitted.
void GradesOS::recebe_fornecedor(const QString& cod, const QString& razao)
{
    if (buscaLinha_ < 0 || buscaLinha_ >= grades_[2]->quantidade())
        return;
    documentos::Linha l = linha(os::Grade::Terceirizados, buscaLinha_);
    l.extras.insert(u"CODFORNECEDOR"_s, cod);
    l.extras.insert(u"FORNECEDOR"_s, razao);
    mostra(os::Grade::Terceirizados, buscaLinha_, l);
}

void GradesOS::recebe_funcionario(int id, const QString& nome, int tipo)
{
    if (buscaLinha_ < 0 || buscaLinha_ >= grades_[3]->quantidade())
        return;
    documentos::Linha l = linha(os::Grade::Horas, buscaLinha_);
    // Type 3 fills the first technician and any other type the second; the id and the name must go
    // to the same pair of columns.
    l.extras.insert(tipo == 3 ? u"IDTECNICO"_s : u"IDTECNICO2"_s, id);
    l.extras.insert(tipo == 3 ? u"TECNICO"_s : u"TECNICO2"_s, nome);
    mostra(os::Grade::Horas, buscaLinha_, l);
}
