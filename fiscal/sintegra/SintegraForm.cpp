#include "fiscal/sintegra/SintegraForm.h"

#include "core/DM.h"
#include "fiscal/livros/livros.h"
#include "fiscal/sintegra/geracao_sintegra.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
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

QCheckBox* marca(QWidget* pai, const QString& nome, const QString& texto, bool marcada, bool fixa = false)
{
    auto* c = nomeado(new QCheckBox(texto, pai), nome);
    c->setChecked(marcada);
    c->setEnabled(!fixa);
    return c;
}
} // namespace

TSintegraForm::TSintegraForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"SintegraForm"_s);
    setWindowTitle(u"Sintegra"_s);
    setFixedSize(554, 503);

    DBLookupComboBox1 = nomeado(new QComboBox(this), u"DBLookupComboBox1"_s);
    for (const livros::OpcaoEmitente& e : livros::emitentes(DM->Database, DM->empresa()))
        DBLookupComboBox1->addItem(e.razao, e.id);
    cb_identificacao = nomeado(new QComboBox(this), u"cb_identificacao"_s);
    cb_identificacao->addItems({u"1 - Convênio 57/95 Versão 31/99 Alt. 30/02"_s,
                                u"2 - Convênio 57/95 Versão 69/02 Alt. 142/02  "_s,
                                u"3 - Convênio 57/95 Alt. 76/03"_s});
    cb_identificacao->setCurrentIndex(2);
    cb_natureza = nomeado(new QComboBox(this), u"cb_natureza"_s);
    cb_natureza->addItems({u"1 - Interestaduais - Somente operações sujeitas ao regime de Substituição Tributária"_s,
                           u"2 - Interestaduais - Operações com ou sem Substituição Tributária"_s,
                           u"3 - Totalidade das operações do informante"_s});
    cb_natureza->setCurrentIndex(2);
    cb_finalidade = nomeado(new QComboBox(this), u"cb_finalidade"_s);
    cb_finalidade->addItems({u"1 - Normal"_s, u"2 - Retificação Total de Arquivo"_s, u"5 - Desfazimento de Arquivo"_s});
    sDateEdit1 = nomeado(new ui::DateEdit(this), u"sDateEdit1"_s);
    sDateEdit2 = nomeado(new ui::DateEdit(this), u"sDateEdit2"_s);
    const QDate hoje = livros::agora().date();
    sDateEdit1->setDate(QDate(hoje.year(), hoje.month(), 1));
    sDateEdit2->setDate(hoje);
    tx_dir = nomeado(new QLineEdit(livros::pasta_desktop(), this), u"tx_dir"_s);
    sEdit1 = nomeado(new QLineEdit(this), u"sEdit1"_s);
    ck_reg50 = marca(this, u"ck_reg50"_s, u"Registro 50 (Notas Fiscais)"_s, true);
    ck_reg51 = marca(this, u"ck_reg51"_s, u"Registro 51 (IPI)"_s, false);
    ck_reg54 = marca(this, u"ck_reg54"_s, u"Registro 54 (Itens da nota fiscal)"_s, true);
    ck_reg70 = marca(this, u"ck_reg70"_s, u"Registro 70 (Transporte)"_s, true);
    ck_reg74 = marca(this, u"ck_reg74"_s, u"Registro 74 (Registro de Inventário)"_s, false);
    ck_reg75 = marca(this, u"ck_reg75"_s, u"Registro 75 (Codigo de Produto)"_s, true);
    sMemo1 = nomeado(new QPlainTextEdit(this), u"sMemo1"_s);
    sMemo1->setReadOnly(true);

    sDateEdit1->setMinimumWidth(90);
    sDateEdit2->setMinimumWidth(90);
    sMemo1->setMinimumHeight(40);

    auto* grade = new QGridLayout;
    grade->setVerticalSpacing(2);
    grade->addWidget(new QLabel(u"Certificado Digital"_s, this), 0, 0);
    grade->addWidget(DBLookupComboBox1, 1, 0);
    grade->addWidget(new QLabel(u"Código de Identificação do Convênio"_s, this), 2, 0);
    grade->addWidget(cb_identificacao, 3, 0);
    grade->addWidget(new QLabel(u"Natureza das Operações Informadas"_s, this), 4, 0);
    grade->addWidget(cb_natureza, 5, 0);
    grade->addWidget(new QLabel(u"Finalidade do Arquivo"_s, this), 6, 0);
    grade->addWidget(cb_finalidade, 7, 0);

    auto* filtros = new QGroupBox(u"Filtros"_s, this);
    auto* f = new QGridLayout(filtros);
    f->addWidget(new QLabel(u"Período Inicial"_s, filtros), 0, 0);
    f->addWidget(sDateEdit1, 0, 1);
    f->addWidget(new QLabel(u"Período Final"_s, filtros), 1, 0);
    f->addWidget(sDateEdit2, 1, 1);
    auto* direita = new QVBoxLayout;
    direita->setSpacing(2);
    direita->addWidget(filtros);
    direita->addWidget(new QLabel(u"Responsável (Registro 11)"_s, this));
    direita->addWidget(sEdit1);
    direita->addStretch();

    auto* registros = new QGroupBox(u"Registros"_s, this);
    auto* r = new QGridLayout(registros);
    r->setVerticalSpacing(1);
    r->addWidget(marca(registros, u"ck_reg10"_s, u"Registro 10 (Dados do Informante)"_s, true, true), 0, 0);
    r->addWidget(ck_reg70, 0, 1);
    r->addWidget(marca(registros, u"ck_reg11"_s, u"Registro 11 (Dados Complementares do Informante)"_s, true, true), 1, 0, 1, 2);
    r->addWidget(ck_reg50, 2, 0);
    r->addWidget(ck_reg74, 2, 1);
    r->addWidget(ck_reg51, 3, 0);
    r->addWidget(ck_reg75, 3, 1);
    r->addWidget(ck_reg54, 4, 0);
    r->addWidget(marca(registros, u"ck_reg90"_s, u"Registro 90 (Totalização do Arquivo)"_s, true, true), 4, 1);

    auto* meio = new QHBoxLayout;
    meio->addLayout(grade, 3);
    meio->addLayout(direita, 2);

    auto* gerar = nomeado(new QPushButton(u"Gerar"_s, this), u"sBitBtn1"_s);
    auto* fechar = nomeado(new QPushButton(u"Fechar"_s, this), u"sBitBtn2"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gerar);
    botoes->addWidget(fechar);

    auto* v = new QVBoxLayout(this);
    v->setSpacing(4);
    v->addLayout(meio);
    v->addWidget(new QLabel(u"Diretório Exportação"_s, this));
    v->addWidget(tx_dir);
    v->addWidget(registros);
    v->addWidget(new QLabel(u"Logs"_s, this));
    v->addWidget(sMemo1, 1);
    v->addLayout(botoes);

    connect(gerar, &QPushButton::clicked, this, &TSintegraForm::gerar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TSintegraForm::gerar()
{
    if (!sDateEdit1->confere() || !sDateEdit2->confere())
        return;
    sMemo1->clear();
    sintegra::Parametros p;
    p.idemitente = DBLookupComboBox1->currentData().toInt();
    p.inicio = sDateEdit1->date();
    p.fim = sDateEdit2->date();
    p.convenio = cb_identificacao->currentIndex() + 1;
    p.natureza = cb_natureza->currentIndex() + 1;
    p.finalidade = cb_finalidade->currentText().left(1);
    p.responsavel = sEdit1->text();
    p.r50 = ck_reg50->isChecked();
    p.r51 = ck_reg51->isChecked();
    p.r54 = ck_reg54->isChecked();
    p.r70 = ck_reg70->isChecked();
    p.r74 = ck_reg74->isChecked();
    p.r75 = ck_reg75->isChecked();
    p.pasta = tx_dir->text().trimmed();
    p.agora = livros::agora();
    QStringList log;
    p.log = [&log](const QString& l) { log << l; };
    const auto erro = sintegra::gera(DM->Database, p);
    sMemo1->setPlainText(log.join(u'\n'));
    if (erro) {
        ui::erro(*erro);
        return;
    }
    ui::mensagem(u"Arquivo gerado com sucesso!\nPasse o validador no arquivo, pra verificar se o mesmo possui erros"_s,
                 u"Sucesso"_s, ui::Icon::Information);
}
