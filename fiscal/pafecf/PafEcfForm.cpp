/*
 * Shows the dialog that exchanges data with the till: the left half exports the chosen tables to a
 * folder, the right half imports the *.djm files of another. The constructor only builds and
 * connects the widgets; the first showEvent loads the folders and the last-run texts from the PAF
 * section of config.ini. Each run asks for confirmation, hands the work to the pafecf functions
 * and, when it ends without an error, records its line both on the screen and in config.ini. The
 * file list is the link between carregaArquivos and importar: what it shows is what gets imported.
 */
#include "fiscal/pafecf/PafEcfForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "fiscal/pafecf/importacao_ecf.h"
#include "fiscal/pafecf/pafecf.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QListWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The box belongs to `pai`, which deletes it, so the form keeps plain pointers and frees nothing.
QCheckBox* marca(QWidget* pai, const QString& nome, const QString& texto, bool marcada)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    c->setChecked(marcada);
    return c;
}

// Hands the two buttons back through the references, for the form to read the choice later. Each
// pair has a group box of its own as parent, and Qt makes radio buttons exclusive among siblings,
// so choosing in the clients' pair does not disturb the products' one.
QGroupBox* opcoes(QWidget* pai, const QString& nome, const QString& titulo, QRadioButton*& todos, QRadioButton*& atualizados)
{
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(nome);
    auto* l = new QHBoxLayout(g);
    todos = new QRadioButton(u"Todos"_s, g);
    atualizados = new QRadioButton(u"Atualizados"_s, g);
    todos->setChecked(true);
    l->addWidget(todos);
    l->addWidget(atualizados);
    return g;
}
} // namespace

// Touches neither the disk nor the database. The signals are connected last, after the initial
// ticks are set, so habilita does not run over widgets that do not exist yet.
TPafEcfForm::TPafEcfForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"PafEcfForm"_s);
    setWindowTitle(u"Integração com Frente de Caixa (ECF)"_s);

    auto* exp = new QGroupBox(u"Exportação de Dados - Zeltra p/ Cupom Fiscal"_s, this);
    sEdit2 = new QLineEdit(exp);
    sEdit2->setObjectName(u"sEdit2"_s);
    sSpeedButton1 = new QToolButton(exp);
    sSpeedButton1->setObjectName(u"sSpeedButton1"_s);
    sSpeedButton1->setText(u"…"_s);
    sSpeedButton1->setToolTip(u"Selecionar Diretório"_s);
    auto* exportar = new QPushButton(u"Exportar Agora"_s, exp);
    exportar->setObjectName(u"sBitBtn1"_s);

    sCheckBox2 = marca(exp, u"sCheckBox2"_s, u"Tabela de Clientes"_s, false);
    sRadioGroup2 = opcoes(exp, u"sRadioGroup2"_s, QString(), cliTodos_, cliAtualizados_);
    dtCli = new ui::DateEdit(exp);
    dtCli->setObjectName(u"dtCli"_s);
    sCheckBox3 = marca(exp, u"sCheckBox3"_s, u"Tabela de Produtos"_s, true);
    sRadioGroup1 = opcoes(exp, u"sRadioGroup1"_s, u"Produtos"_s, prodTodos_, prodAtualizados_);
    dtProd = new ui::DateEdit(exp);
    dtProd->setObjectName(u"dtProd"_s);
    CheckBoxVendedores = marca(exp, u"CheckBoxVendedores"_s, u"Tabela de Vendedores"_s, false);
    CheckBoxFormaPagto = marca(exp, u"CheckBoxFormaPagto"_s, u"Tabela de Formas de Pagamento"_s, false);
    CheckBoxFormaPagto->setEnabled(false);
    CheckBoxCondPagto = marca(exp, u"CheckBoxCondPagto"_s, u"Tabela de Condições de Pagamento"_s, false);
    CheckBoxCondPagto->setEnabled(false);
    sGauge1 = new QProgressBar(exp);
    sGauge1->setObjectName(u"sGauge1"_s);
    sGauge1->setFormat(u"%p%"_s);
    sGauge1->setValue(0);
    sMemo1 = new QPlainTextEdit(exp);
    sMemo1->setObjectName(u"sMemo1"_s);
    sMemo1->setReadOnly(true);
    // Two lines with fixed places: 0 for the export, 1 for the import. memo() replaces them by
    // number, and showEvent puts the stored texts over these.
    sMemo1->setPlainText(u"Ultima Exportação:\nUltima Importação:"_s);
    sMemo1->setFixedHeight(48);

    auto* pasta = new QHBoxLayout;
    pasta->addWidget(new QLabel(u"Diretório:"_s, exp));
    pasta->addWidget(sEdit2, 1);
    pasta->addWidget(sSpeedButton1);
    auto* g = new QGridLayout;
    g->addWidget(sCheckBox2, 0, 0);
    g->addWidget(sRadioGroup2, 1, 0);
    g->addWidget(dtCli, 1, 1);
    g->addWidget(sCheckBox3, 2, 0);
    g->addWidget(sRadioGroup1, 3, 0);
    g->addWidget(dtProd, 3, 1);
    g->addWidget(CheckBoxVendedores, 4, 0, 1, 2);
    g->addWidget(CheckBoxFormaPagto, 5, 0, 1, 2);
    g->addWidget(CheckBoxCondPagto, 6, 0, 1, 2);
    auto* e = new QVBoxLayout(exp);
    e->addLayout(pasta);
    e->addLayout(g);
    e->addWidget(exportar);
    e->addWidget(sGauge1);
    e->addWidget(sMemo1);
    e->addStretch();

    auto* imp = new QGroupBox(u"Importação de Dados - Cupom Fiscal p/ Zeltra"_s, this);
    sEdit1 = new QLineEdit(imp);
    sEdit1->setObjectName(u"sEdit1"_s);
    sSpeedButton5 = new QToolButton(imp);
    sSpeedButton5->setObjectName(u"sSpeedButton5"_s);
    sSpeedButton5->setText(u"…"_s);
    sSpeedButton5->setToolTip(u"Selecionar Diretório"_s);
    auto* carregar = new QPushButton(u"Carregar Arquivos"_s, imp);
    carregar->setObjectName(u"sBitBtn3"_s);
    auto* importar = new QPushButton(u"Importar Agora"_s, imp);
    importar->setObjectName(u"sBitBtn2"_s);
    FileListBox1 = new QListWidget(imp);
    FileListBox1->setObjectName(u"FileListBox1"_s);
    lst3 = new QListWidget(imp);
    lst3->setObjectName(u"lst3"_s);
    lst3->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* pastaImp = new QHBoxLayout;
    pastaImp->addWidget(new QLabel(u"Diretório:"_s, imp));
    pastaImp->addWidget(sEdit1, 1);
    pastaImp->addWidget(sSpeedButton5);
    auto* botoesImp = new QHBoxLayout;
    botoesImp->addWidget(carregar);
    botoesImp->addWidget(importar);
    auto* i = new QVBoxLayout(imp);
    i->addLayout(pastaImp);
    i->addLayout(botoesImp);
    i->addWidget(new QLabel(u"Arquivos p/ Importação"_s, imp));
    i->addWidget(FileListBox1, 1);
    i->addWidget(new QLabel(u"Log de Importações"_s, imp));
    i->addWidget(lst3, 2);

    auto* barra = new QStatusBar(this);
    barra->setSizeGripEnabled(false);
    barra->showMessage(u"Módulo de integração do sistema de gestão com o cupom fiscal."_s);

    auto* lados = new QHBoxLayout;
    lados->addWidget(exp, 1);
    lados->addWidget(imp, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(lados);
    v->addWidget(barra);
    resize(900, 520);

    connect(exportar, &QPushButton::clicked, this, &TPafEcfForm::exportar);
    connect(sSpeedButton1, &QToolButton::clicked, this, &TPafEcfForm::escolhePastaExportacao);
    connect(sSpeedButton5, &QToolButton::clicked, this, &TPafEcfForm::escolhePastaImportacao);
    connect(carregar, &QPushButton::clicked, this, &TPafEcfForm::carregaArquivos);
    connect(importar, &QPushButton::clicked, this, &TPafEcfForm::importar);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(sCheckBox2), static_cast<QAbstractButton*>(sCheckBox3),
                               static_cast<QAbstractButton*>(prodAtualizados_), static_cast<QAbstractButton*>(cliAtualizados_)})
        connect(b, &QAbstractButton::toggled, this, &TPafEcfForm::habilita);
    // No toggled signal has fired since the connections were made, so the starting state is set by
    // hand: the clients' choice greyed, the products' one open, both dates greyed.
    habilita();
}

// One place for the path, so the texts are read from the same file they are written to.
QString TPafEcfForm::arquivoIni() const { return arquivo_programa(u"config.ini"_s); }

// Works everything out from the current ticks and keeps no state, so it may be called at any time
// and from any of the signals.
void TPafEcfForm::habilita()
{
    sRadioGroup2->setEnabled(sCheckBox2->isChecked());
    sRadioGroup1->setEnabled(sCheckBox3->isChecked());
    dtCli->setEnabled(cliAtualizados_->isChecked());
    dtProd->setEnabled(prodAtualizados_->isChecked());
}

// Qt calls this each time the dialog is shown. Only the first time loads the stored values; later
// ones leave what the user has typed, the dates and the list as they were.
void TPafEcfForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (mostrado_)
        return;
    mostrado_ = true;
    const ini::IniFile f(arquivoIni());
    sEdit2->setText(f.read(u"PAF"_s, u"direxporta"_s));
    // The line break is put in even when a stored text is empty, so the import's line keeps its
    // place as the second one.
    sMemo1->setPlainText(f.read(u"PAF"_s, u"dtexp"_s) + u'\n' + f.read(u"PAF"_s, u"dtimp"_s));
    // Must come before carregaArquivos, which takes the folder from this box.
    sEdit1->setText(f.read(u"PAF"_s, u"dirimporta"_s));
    carregaArquivos();
    dtProd->setDate(QDate::currentDate());
    dtCli->setDate(QDate::currentDate());
}

void TPafEcfForm::escolhePasta(QLineEdit* caixa, const QString& chave)
{
    const QString p = ui::pastaEscolher(this, caixa->text());
    if (p.isEmpty())
        return;
    caixa->setText(p);
    ini::IniFile::setValue(arquivoIni(), u"PAF"_s, chave, p);
}

void TPafEcfForm::escolhePastaExportacao() { escolhePasta(sEdit2, u"direxporta"_s); }

// The tables go out one after the other: clients, products, sellers. The first refusal or database
// error ends the run, so the tables after it are not exported and the date of the last export
// stays as it was.
void TPafEcfForm::exportar()
{
    if (ui::show({u"Exportar dados para o Frente de Caixa?"_s, u"Atenção"_s, ui::Icon::Information, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    if (!sCheckBox2->isChecked() && !sCheckBox3->isChecked() && !CheckBoxVendedores->isChecked()) {
        ui::aviso(u"Selecione ao menos uma tabela para exportar."_s);
        return;
    }
    if ((cliAtualizados_->isChecked() && !dtCli->confere()) || (prodAtualizados_->isChecked() && !dtProd->confere()))
        return;
    // One request serves all the tables. Company, day and folder are set once; `modo` and `desde`
    // are set again before the clients' and the products' calls, since each has its own choice and
    // date.
    pafecf::Pedido p;
    p.empresa = DM->empresa();
    p.hoje = QDate::currentDate();
    p.pasta = sEdit2->text().trimmed();
    try {
        // Shows the refusal a call brings back and tells whether the run may go on. Database
        // failures do not pass through here: they are thrown and end in the catch below.
        const auto passo = [](const pafecf::Resultado& r) {
            if (r.erro)
                ui::erro(*r.erro);
            return !r.erro;
        };
        if (sCheckBox2->isChecked()) {
            p.modo = cliAtualizados_->isChecked() ? pafecf::Modo::Atualizados : pafecf::Modo::Todos;
            p.desde = dtCli->date();
            if (!passo(pafecf::exporta_clientes_ecf(DM->Database, p)))
                return;
        }
        if (sCheckBox3->isChecked()) {
            p.modo = prodAtualizados_->isChecked() ? pafecf::Modo::Atualizados : pafecf::Modo::Todos;
            p.desde = dtProd->date();
            if (!passo(pafecf::exporta_produtos_ecf(DM->Database, p)))
                return;
        }
        if (CheckBoxVendedores->isChecked() && !passo(pafecf::exporta_vendedores_ecf(DM->Database, p)))
            return;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    sGauge1->setValue(100);
    sGauge1->setValue(0);
    ui::mensagem(u"Informações exportadas com sucesso!"_s, u"Informação"_s, ui::Icon::Information);
    // The same text goes to the screen and to config.ini, so the next opening shows what is seen
    // now.
    const QString linha = pafecf::linha_exportacao(QDateTime::currentDateTime());
    memo(0, linha);
    ini::IniFile::setValue(arquivoIni(), u"PAF"_s, u"dtexp"_s, linha);
}

void TPafEcfForm::memo(int linha, const QString& texto)
{
    QStringList m = sMemo1->toPlainText().split(u'\n');
    while (m.size() < 2)
        m << QString();
    m[linha] = texto;
    sMemo1->setPlainText(m.join(u'\n'));
}

void TPafEcfForm::escolhePastaImportacao() { escolhePasta(sEdit1, u"dirimporta"_s); }

// Rebuilds the list from the folder in the box; a folder that does not exist leaves it empty. The
// names come without their path and in name order, which is also the order of the import.
void TPafEcfForm::carregaArquivos()
{
    FileListBox1->clear();
    const QString pasta = sEdit1->text().trimmed();
    // Qt takes an empty path for the current directory, so without this return the list would show
    // files from wherever the program is running.
    if (pasta.isEmpty())
        return;
    FileListBox1->addItems(QDir(pasta).entryList({u"*.djm"_s}, QDir::Files, QDir::Name));
}

// Imports the files of the list one by one, each in a call of its own. The first database error
// stops the loop: the files after it are not tried, and those before it are not undone here.
void TPafEcfForm::importar()
{
    if (ui::show({u"Confirma importação dos lançamentos para o sistema de gestão?"_s, u"Atenção"_s, ui::Icon::Information,
                  ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    lst3->clear();
    // Company, user, price tables and accounts are read once, before the loop, so every file of a
    // run is booked with the same settings.
    pafecf::ContextoEcf c;
    c.empresa = DM->empresa();
    c.login = usuario_login();
    c.tabelaVenda = config::tabela_venda();
    c.tabelaServico = config::nome_tabela_servico(1);
    c.planoConta = config::plano_conta_venda();
    c.contaPadrao = config::conta_padrao_fat();
    const QDir pasta(sEdit1->text().trimmed());
    // The names are copied out of the list before anything is imported. The folder comes from the
    // box as it stands now, and each name is joined to it below.
    QStringList arquivos;
    for (int i = 0; i < FileListBox1->count(); ++i)
        arquivos << FileListBox1->item(i)->text();
    bool ok = true;
    for (const QString& nome : arquivos) {
        // A fresh log for each file, declared outside the try so that the catch can still show the
        // lines written before the failure.
        QStringList log;
        try {
            pafecf::importa_arquivo_ecf(DM->Database, c, pasta.filePath(nome), log);
        } catch (const db::Error& e) {
            lst3->addItems(log);
            ui::erro(e.message());
            ok = false;
            break;
        }
        lst3->addItems(log);
    }
    // the files booked went into "old": the list shows what is left
    carregaArquivos();
    // After an error the stored time of the last import stays as it was, even if earlier files of
    // the run went in; the list, already reloaded, is what tells the files still there.
    if (!ok)
        return;
    const QString linha = u"Ultima Importação: "_s + QDate::currentDate().toString(u"dd/MM/yyyy"_s) + u" - "_s
                          + QTime::currentTime().toString(u"hh:mm:ss"_s);
    memo(1, linha);
    ini::IniFile::setValue(arquivoIni(), u"PAF"_s, u"dtimp"_s, linha);
}
