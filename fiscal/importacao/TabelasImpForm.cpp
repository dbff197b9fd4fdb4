/*
 * Shows a workbook in an editable grid and imports the grid, not the file, so corrections typed
 * there are what reaches the database. preVisualizar picks the file, carrega fills the grid, and
 * importar gathers the settings, checks them, asks for confirmation and hands the cell texts to
 * importa. The table combo steers the rest: its index is cast to the target, decides which
 * settings are enabled and which columns are coloured, and is remembered in parametros.ini.
 */
#include "fiscal/importacao/TabelasImpForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "finance/contas/contas.h"
#include "fiscal/importacao/importacao_tabelas.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/spreadsheet/Leitura.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace importacao;

namespace {
const QColor kVerdeDinheiro(0xC0, 0xDC, 0xC0);

// The combo index is the enum value, so items and enumerators must keep the same order. The clamp
// also turns the -1 of a combo without selection into 0.
Alvo alvo(int indice) { return static_cast<Alvo>(std::clamp(indice, 0, 3)); }
} // namespace

TTabelasImpForm::TTabelasImpForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TabelasImpForm"_s);
    setWindowTitle(u"Importação de Tabelas"_s);
    setSizeGripEnabled(true);

    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(u"sComboBox1"_s);
    // This order is what alvo() and the index stored in parametros.ini rely on; a new table
    // belongs at the end, with the upper limit in alvo() raised.
    for (Alvo a : {Alvo::Clientes, Alvo::Fornecedores, Alvo::Produtos, Alvo::ContasReceber})
        sComboBox1->addItem(nome_alvo(a));
    sBitBtn1 = new QPushButton(u"Pré-Visualizar"_s, this);
    sBitBtn1->setObjectName(u"sBitBtn1"_s);
    sLabel2 = new QLabel(u"Qtde de Registros:"_s, this);
    sLabel2->setObjectName(u"sLabel2"_s);

    AdvStringGrid1 = new QTableWidget(this);
    AdvStringGrid1->setObjectName(u"AdvStringGrid1"_s);
    AdvStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);

    auto* parametros = new QGroupBox(u"Parâmetros"_s, this);
    parametros->setObjectName(u"sPanel2"_s);
    sRadioGroup1 = new QGroupBox(u"Caso o produto já esteja cadastrado"_s, parametros);
    sRadioGroup1->setObjectName(u"sRadioGroup1"_s);
    auto* politicas = new QButtonGroup(sRadioGroup1);
    auto* lp = new QVBoxLayout(sRadioGroup1);
    // The button ids follow the order of Politica, because importar casts the checked id straight
    // to it. The first one starts checked so there is always a choice.
    int i = 0;
    for (const QString& t : {u"Não cadastra"_s, u"Cadastra mesmo assim"_s, u"Cadastra Novos e Atualiza já cadastrados"_s,
                             u"Não Cadastra Novos e Atualiza já cadastrados"_s}) {
        auto* b = new QRadioButton(t, sRadioGroup1);
        b->setObjectName(u"politica%1"_s.arg(i));
        b->setChecked(i == 0);
        politicas->addButton(b, i++);
        lp->addWidget(b);
    }
    sCheckBox1 = new QCheckBox(u"Lançar lançamento baixado na movimentação de conta"_s, parametros);
    sCheckBox1->setObjectName(u"sCheckBox1"_s);
    sDBLookupComboBox1 = new QComboBox(parametros);
    sDBLookupComboBox1->setObjectName(u"sDBLookupComboBox1"_s);
    sBitBtn2 = new QPushButton(u"Importar"_s, parametros);
    sBitBtn2->setObjectName(u"sBitBtn2"_s);
    sProgressBar1 = new QProgressBar(parametros);
    sProgressBar1->setObjectName(u"sProgressBar1"_s);
    sProgressBar1->setValue(0);
    sLabel3 = new QLabel(parametros);
    sLabel3->setObjectName(u"sLabel3"_s);
    auto* lpar = new QVBoxLayout(parametros);
    lpar->addWidget(sRadioGroup1);
    lpar->addWidget(sCheckBox1);
    lpar->addWidget(sDBLookupComboBox1);
    lpar->addStretch();
    lpar->addWidget(sBitBtn2);
    lpar->addWidget(sProgressBar1);
    lpar->addWidget(sLabel3);

    auto* topo = new QHBoxLayout;
    auto* tabela = new QVBoxLayout;
    tabela->addWidget(new QLabel(u"Tabela"_s, this));
    tabela->addWidget(sComboBox1);
    topo->addLayout(tabela);
    topo->addWidget(sBitBtn1, 0, Qt::AlignBottom);
    topo->addStretch();
    topo->addWidget(sLabel2, 0, Qt::AlignBottom);
    auto* esquerda = new QVBoxLayout;
    esquerda->addLayout(topo);
    esquerda->addWidget(AdvStringGrid1, 1);
    auto* h = new QHBoxLayout(this);
    h->addLayout(esquerda, 1);
    h->addWidget(parametros);
    // Keeps the panel at least as wide as its captions, since the grid beside it takes all the
    // stretch.
    parametros->setMinimumWidth(parametros->sizeHint().width());
    resize(1000, 600);

    connect(sBitBtn1, &QPushButton::clicked, this, &TTabelasImpForm::preVisualizar);
    connect(sBitBtn2, &QPushButton::clicked, this, &TTabelasImpForm::importar);
    // Connected after the combo is filled: the first added item changes the current index and
    // would otherwise run colore, with its database read, during construction. The direct call
    // below sets the initial state instead.
    connect(sComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        habilita();
        colore();
    });
    habilita();
}

QString TTabelasImpForm::arquivoIni() const { return arquivo_programa(u"parametros.ini"_s); }

void TTabelasImpForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (mostrado_)
        return;
    // The show event can come more than once; a second pass would append the accounts again and
    // undo the user's choice of table.
    mostrado_ = true;
    bool ok = false;
    const int t = ini::IniFile(arquivoIni()).read(u"importacao"_s, u"tabela"_s).toInt(&ok);
    // The stored text may be missing or out of range, and the combo then keeps its first table.
    if (ok && t >= 0 && t < sComboBox1->count())
        sComboBox1->setCurrentIndex(t);
    try {
        // Each item carries the account id as its data, which importar reads back.
        for (const auto& [id, nome] : contas_da_empresa(DM->Database, DM->empresa()))
            sDBLookupComboBox1->addItem(nome, id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    // findData gives -1 when the default account is not in the list, which leaves the combo
    // without a selection.
    const int i = sDBLookupComboBox1->findData(config::conta_padrao_fat());
    sDBLookupComboBox1->setCurrentIndex(i);
    habilita();
}

// Accepting, rejecting and closing the dialog all pass through here, so the table is remembered
// however the window is left.
void TTabelasImpForm::done(int r)
{
    ini::IniFile::setValue(arquivoIni(), u"importacao"_s, u"tabela"_s, QString::number(sComboBox1->currentIndex()));
    QDialog::done(r);
}

// The account settings matter for receivables alone and the duplicate policy for products alone;
// for other tables they stay visible but disabled.
void TTabelasImpForm::habilita()
{
    const Alvo a = alvo(sComboBox1->currentIndex());
    sCheckBox1->setEnabled(a == Alvo::ContasReceber);
    sDBLookupComboBox1->setEnabled(a == Alvo::ContasReceber);
    sRadioGroup1->setEnabled(a == Alvo::Produtos);
}

// Marks the columns the current table will read, so the user can compare map and sheet before
// importing. It runs after a load and on each change of table.
void TTabelasImpForm::colore()
{
    Mapa mapa;
    try {
        mapa = le_mapa(DM->Database);
    } catch (const db::Error&) {
        // the colours only help the eye; the import reads the map again and says what failed
    }
    // The map counts columns from 1 and the grid from 0: a field mapped to 3 colours grid column
    // 2. Zero means unmapped and is left out.
    QSet<int> lidas;
    for (const CampoMapa& c : campos(alvo(sComboBox1->currentIndex())))
        if (mapa.value(QString::fromLatin1(c.coluna)) > 0)
            lidas.insert(mapa.value(QString::fromLatin1(c.coluna)) - 1);
    // Row 0 is the sheet's heading, which the import skips too. Unmapped columns are painted white
    // explicitly, to clear the marks of the table chosen before.
    for (int l = 1; l < AdvStringGrid1->rowCount(); ++l)
        for (int c = 0; c < AdvStringGrid1->columnCount(); ++c)
            if (QTableWidgetItem* it = AdvStringGrid1->item(l, c))
                it->setBackground(lidas.contains(c) ? kVerdeDinheiro : QColor(Qt::white));
}

void TTabelasImpForm::preVisualizar()
{
    const QString arquivo = ui::arquivoEscolher(this, u"Excel (*.xls *.xlsx)"_s);
    // An empty name means the choice was cancelled; the grid keeps what it had.
    if (!arquivo.isEmpty())
        carrega(arquivo);
}

bool TTabelasImpForm::carrega(const QString& arquivo)
{
    // Emptied before reading, so that after a failed read the rows of the previous workbook cannot
    // be imported by mistake.
    AdvStringGrid1->clearContents();
    AdvStringGrid1->setRowCount(0);
    // The result holds either an error text or the sheet, and p below refers into it.
    auto lido = sheet::lePlanilha(arquivo);
    if (const auto* m = std::get_if<QString>(&lido)) {
        ui::erro(*m);
        sLabel2->setText(u"Qtde de Registros: 0"_s);
        return false;
    }
    const sheet::Planilha& p = std::get<sheet::Planilha>(lido);
    // Painting is held back until all cells are in; a large sheet would otherwise slow down on
    // redraws.
    AdvStringGrid1->setUpdatesEnabled(false);
    AdvStringGrid1->setColumnCount(p.colunas);
    AdvStringGrid1->setRowCount(int(p.linhas.size()));
    for (int l = 0; l < int(p.linhas.size()); ++l)
        for (int c = 0; c < p.colunas; ++c)
            AdvStringGrid1->setItem(l, c, new QTableWidgetItem(sheet::textoCelula(p.linhas[size_t(l)][c])));
    AdvStringGrid1->setUpdatesEnabled(true);
    const int linhas = AdvStringGrid1->rowCount();
    sLabel2->setText(u"Qtde de Registros: %1"_s.arg(linhas));
    // At least 1, because a QProgressBar whose range is 0 to 0 shows a busy animation instead of
    // an empty bar.
    sProgressBar1->setMaximum(std::max(linhas, 1));
    sProgressBar1->setValue(0);
    colore();
    return true;
}

// Everything that can be refused is checked before the confirmation, and the grid is copied only
// after a yes.
void TTabelasImpForm::importar()
{
    const Alvo a = alvo(sComboBox1->currentIndex());
    const auto* politica = sRadioGroup1->findChild<QButtonGroup*>();
    Contexto c;
    c.empresa = DM->empresa();
    c.login = usuario_login();
    // Taken once, so all rows of a run carry the same registration date even when it passes
    // midnight.
    c.hoje = QDate::currentDate();
    // checkedId() is -1 when nothing is checked, which the max turns into the first policy.
    c.politica = static_cast<Politica>(std::max(0, politica->checkedId()));
    c.digitosProduto = config::digitos_codigo_produto();
    c.lancaBaixadas = sCheckBox1->isChecked();
    c.conta = sDBLookupComboBox1->currentData().toInt();
    Mapa mapa;
    try {
        // Read anew instead of reusing what colore saw, since the configuration may have changed
        // after the sheet was loaded.
        mapa = le_mapa(DM->Database);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    // importa makes the same check and throws; asking here lets the user hear of it as a warning
    // before confirming.
    if (const auto falta = falta_chave(a, mapa, c.politica)) {
        ui::aviso(*falta);
        return;
    }
    if (c.lancaBaixadas && c.conta <= 0) {
        ui::aviso(u"Selecione a conta em que os recebimentos serão lançados."_s);
        return;
    }
    QString texto = u"Confirma importação da tabela selecionada?\n\n"_s + nome_alvo(a) + u"\n\n"_s;
    if (a == Alvo::Produtos)
        texto += frase_politica(c.politica) + u"\n\n"_s;
    texto += u"Empresa: "_s + razao_empresa(DM->empresa());
    if (ui::show({texto, u"ATENÇÃO"_s, ui::Icon::Information, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;

    // The heading row is copied along, because importa starts at index 1 and derives the sheet's
    // row numbers from the index.
    std::vector<QStringList> linhas;
    linhas.reserve(size_t(AdvStringGrid1->rowCount()));
    for (int l = 0; l < AdvStringGrid1->rowCount(); ++l) {
        QStringList t;
        for (int col = 0; col < AdvStringGrid1->columnCount(); ++col) {
            const QTableWidgetItem* it = AdvStringGrid1->item(l, col);
            // A cell without an item becomes empty text; leaving it out would shift the later
            // cells to the wrong column numbers.
            t << (it ? it->text() : QString());
        }
        linhas.push_back(t);
    }
    const int total = int(linhas.size());
    sProgressBar1->setMaximum(std::max(total, 1));
    // Disabled because progresso lets events run in the middle of the import; they are enabled
    // again below after success and after a database error alike.
    for (QWidget* w : {static_cast<QWidget*>(sBitBtn1), static_cast<QWidget*>(sBitBtn2), static_cast<QWidget*>(sComboBox1)})
        w->setEnabled(false);
    QElapsedTimer relogio;
    relogio.start();
    // Receives the index of the row just handled. The last row always gets through: with 500 rows,
    // index 499 fails the second test, so the bar ends full.
    const auto progresso = [&](int i) {
        // the window is redrawn a few times a second, not after every row
        if (relogio.elapsed() < 100 && i + 1 < total)
            return;
        relogio.restart();
        sProgressBar1->setValue(i + 1);
        sLabel3->setText(u"Progresso: %1 de %2"_s.arg(i + 1).arg(total));
        // User input is held back, so no click or key can change the window or start something
        // else while the unit of work is open.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    bool ok = true;
    try {
        importa(DM->Database, a, mapa, c, linhas, progresso);
    } catch (const db::Error& e) {
        ok = false;
        ui::erro(e.message());
    }
    for (QWidget* w : {static_cast<QWidget*>(sBitBtn1), static_cast<QWidget*>(sBitBtn2), static_cast<QWidget*>(sComboBox1)})
        w->setEnabled(true);
    if (ok)
        ui::mensagem(u"Importação ocorrida com sucesso!"_s, u"OK"_s, ui::Icon::Information);
}
