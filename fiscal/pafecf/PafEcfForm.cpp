#include "fiscal/pafecf/PafEcfForm.h"

#include "core/DM.h"
#include "core/programa.h"
#include "fiscal/pafecf/pafecf.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QDateTime>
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
QCheckBox* marca(QWidget* pai, const QString& nome, const QString& texto, bool marcada)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    c->setChecked(marcada);
    return c;
}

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

    importacao_ = new QGroupBox(u"Importação de Dados - Cupom Fiscal p/ Zeltra"_s, this);
    importacao_->setObjectName(u"gb_importacao"_s);

    auto* barra = new QStatusBar(this);
    barra->setSizeGripEnabled(false);
    barra->showMessage(u"Módulo de integração do sistema de gestão com o cupom fiscal."_s);

    auto* lados = new QHBoxLayout;
    lados->addWidget(exp, 1);
    lados->addWidget(importacao_, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(lados);
    v->addWidget(barra);
    resize(900, 520);

    connect(exportar, &QPushButton::clicked, this, &TPafEcfForm::exportar);
    connect(sSpeedButton1, &QToolButton::clicked, this, &TPafEcfForm::escolhePastaExportacao);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(sCheckBox2), static_cast<QAbstractButton*>(sCheckBox3),
                               static_cast<QAbstractButton*>(prodAtualizados_), static_cast<QAbstractButton*>(cliAtualizados_)})
        connect(b, &QAbstractButton::toggled, this, &TPafEcfForm::habilita);
    habilita();
}

QString TPafEcfForm::arquivoIni() const { return arquivo_programa(u"config.ini"_s); }

void TPafEcfForm::habilita()
{
    sRadioGroup2->setEnabled(sCheckBox2->isChecked());
    sRadioGroup1->setEnabled(sCheckBox3->isChecked());
    dtCli->setEnabled(cliAtualizados_->isChecked());
    dtProd->setEnabled(prodAtualizados_->isChecked());
}

void TPafEcfForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (mostrado_)
        return;
    mostrado_ = true;
    const ini::IniFile f(arquivoIni());
    sEdit2->setText(f.read(u"PAF"_s, u"direxporta"_s));
    sMemo1->setPlainText(f.read(u"PAF"_s, u"dtexp"_s) + u'\n' + f.read(u"PAF"_s, u"dtimp"_s));
    dtProd->setDate(QDate::currentDate());
    dtCli->setDate(QDate::currentDate());
}

void TPafEcfForm::escolhePastaExportacao()
{
    const QString p = ui::pastaEscolher(this, sEdit2->text());
    if (p.isEmpty())
        return;
    sEdit2->setText(p);
    ini::IniFile::setValue(arquivoIni(), u"PAF"_s, u"direxporta"_s, p);
}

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
    pafecf::Pedido p;
    p.empresa = DM->empresa();
    p.hoje = QDate::currentDate();
    p.pasta = sEdit2->text().trimmed();
    try {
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
    const QString linha = pafecf::linha_exportacao(QDateTime::currentDateTime());
    QStringList memo = sMemo1->toPlainText().split(u'\n');
    while (memo.size() < 2)
        memo << QString();
    memo[0] = linha;
    sMemo1->setPlainText(memo.join(u'\n'));
    ini::IniFile::setValue(arquivoIni(), u"PAF"_s, u"dtexp"_s, linha);
}
