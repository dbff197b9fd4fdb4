#include "fiscal/sped/SpedFiscalForm.h"

#include "core/DM.h"
#include "fiscal/livros/livros.h"
#include "fiscal/sped/geracao_sped.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
template <class W>
W* nomeado(W* w, const QString& nome)
{
    w->setObjectName(nome);
    return w;
}
} // namespace

TSpedFiscalForm::TSpedFiscalForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"SpedFiscalForm"_s);
    setWindowTitle(u"Sped Fiscal"_s);
    setFixedSize(554, 423);

    DBLookupComboBox1 = nomeado(new QComboBox(this), u"DBLookupComboBox1"_s);
    for (const livros::OpcaoEmitente& e : livros::emitentes(DM->Database, DM->empresa()))
        DBLookupComboBox1->addItem(e.razao, e.id);
    cb_versao = nomeado(new QComboBox(this), u"cb_versao"_s);
    cb_versao->addItems(sped::versoes());
    cb_versao->setCurrentText(u"1.10"_s);
    sCheckBox1 = nomeado(new QCheckBox(u"Inventário (Bloco H)"_s, this), u"sCheckBox1"_s);
    cb_finalidade = nomeado(new QComboBox(this), u"cb_finalidade"_s);
    cb_finalidade->addItems({u"0 - Remessa do arquivo original"_s, u"1 - Remessa do arquivo substituto"_s});
    cb_perfil = nomeado(new QComboBox(this), u"cb_perfil"_s);
    cb_perfil->addItems({u"A"_s, u"B"_s, u"C"_s});
    cb_atividade = nomeado(new QComboBox(this), u"cb_atividade"_s);
    cb_atividade->addItems({u"0 - Industrial ou equiparado a industrial"_s, u"1 - Outros"_s});
    sDateEdit1 = nomeado(new ui::DateEdit(this), u"sDateEdit1"_s);
    sDateEdit2 = nomeado(new ui::DateEdit(this), u"sDateEdit2"_s);
    const QDate hoje = livros::agora().date();
    sDateEdit1->setDate(QDate(hoje.year(), hoje.month(), 1));
    sDateEdit2->setDate(hoje);
    tx_dir = nomeado(new QLineEdit(livros::pasta_desktop(), this), u"tx_dir"_s);
    sCheckBox2 = nomeado(new QCheckBox(u"Código do Cliente/Fornecedor = CPF/CNPJ"_s, this), u"sCheckBox2"_s);
    sMemo1 = nomeado(new QPlainTextEdit(this), u"sMemo1"_s);
    sMemo1->setReadOnly(true);
    sMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(u"Certificado Digital"_s, this), 0, 0);
    grade->addWidget(DBLookupComboBox1, 1, 0, 1, 2);
    grade->addWidget(new QLabel(u"Versão do Layout"_s, this), 0, 2);
    grade->addWidget(cb_versao, 1, 2);
    grade->addWidget(new QLabel(u"Finalidade do Arquivo"_s, this), 2, 0);
    grade->addWidget(cb_finalidade, 3, 0);
    grade->addWidget(new QLabel(u"Perfil"_s, this), 2, 1);
    grade->addWidget(cb_perfil, 3, 1);
    grade->addWidget(sCheckBox1, 3, 2);
    grade->addWidget(new QLabel(u"Tipo de atividade"_s, this), 4, 0);
    grade->addWidget(cb_atividade, 5, 0, 1, 2);
    grade->setColumnStretch(0, 2);

    sDateEdit1->setMinimumWidth(90);
    sDateEdit2->setMinimumWidth(90);
    sMemo1->setMinimumHeight(40);
    grade->setVerticalSpacing(2);
    auto* filtros = new QGroupBox(u"Filtros"_s, this);
    auto* f = new QGridLayout(filtros);
    f->setVerticalSpacing(2);
    f->addWidget(new QLabel(u"Período Inicial"_s, filtros), 0, 0);
    f->addWidget(sDateEdit1, 0, 1);
    f->addWidget(new QLabel(u"Período Final"_s, filtros), 1, 0);
    f->addWidget(sDateEdit2, 1, 1);
    auto* parametros = new QGroupBox(u"Parâmetros"_s, this);
    auto* pr = new QVBoxLayout(parametros);
    pr->addWidget(sCheckBox2);
    pr->addStretch();
    auto* meio = new QHBoxLayout;
    meio->addWidget(filtros);
    meio->addWidget(parametros, 1);

    auto* gerar = nomeado(new QPushButton(u"Gerar"_s, this), u"sBitBtn1"_s);
    auto* fechar = nomeado(new QPushButton(u"Fechar"_s, this), u"sBitBtn2"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gerar);
    botoes->addWidget(fechar);

    auto* v = new QVBoxLayout(this);
    v->setSpacing(4);
    v->addLayout(grade);
    v->addLayout(meio);
    v->addWidget(new QLabel(u"Diretório Exportação"_s, this));
    v->addWidget(tx_dir);
    v->addWidget(new QLabel(u"Logs"_s, this));
    v->addWidget(sMemo1, 1);
    v->addLayout(botoes);

    connect(gerar, &QPushButton::clicked, this, &TSpedFiscalForm::gerar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TSpedFiscalForm::gerar()
{
    if (!sDateEdit1->confere() || !sDateEdit2->confere())
        return;
    sMemo1->clear();
    sped::Parametros p;
    p.idemitente = DBLookupComboBox1->currentData().toInt();
    p.inicio = sDateEdit1->date();
    p.fim = sDateEdit2->date();
    p.versao = cb_versao->currentText();
    p.inventario = sCheckBox1->isChecked();
    p.finalidade = cb_finalidade->currentIndex() == 1 ? 1 : 0;
    p.perfil = cb_perfil->currentText();
    p.atividade = cb_atividade->currentIndex() == 1 ? 1 : 0;
    p.codigo_cnpj = sCheckBox2->isChecked();
    p.pasta = tx_dir->text().trimmed();
    p.agora = livros::agora();
    QStringList log;
    p.log = [&log](const QString& l) { log << l; };
    const auto erro = sped::gera(DM->Database, p);
    sMemo1->setPlainText(log.join(u'\n'));
    if (erro) {
        ui::erro(*erro);
        return;
    }
    ui::mensagem(u"Arquivo gerado com sucesso!\nPasse o validador no arquivo, pra verificar se o mesmo possui erros"_s,
                 u"Sucesso"_s, ui::Icon::Information);
}
