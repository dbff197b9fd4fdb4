#include "quotes/orcamentos/BuscaOrcamentoForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Messages.h"
#include "quotes/orcamentos/conversao.h"
#include "quotes/orcamentos/orcamentos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using orcamentos::S;

TBuscaOrcamentoForm::TBuscaOrcamentoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(S("TBuscaOrcamentoForm"));
    setWindowTitle(S("Localizar Orçamento"));
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    tipo_ = new QComboBox(this);
    tipo_->setObjectName(S("cb_tipo"));
    tipo_->addItems({S("Código"), S("Cód. Cliente"), S("Nome Cliente")});
    texto_ = new QLineEdit(this);
    texto_->setObjectName(S("ed_texto"));
    porData_ = new QCheckBox(S("por Data:"), this);
    porData_->setObjectName(S("ck_data"));
    porData_->setChecked(true);
    data_ = new ui::DateEdit(this);
    data_->setObjectName(S("ed_data"));
    data_->setDate(QDate::currentDate());
    auto* btPesquisar = ui::botao(this, S("bt_pesquisar"), S("Pesquisar"));
    auto* okb = ui::botao(this, S("bt_ok"), S("OK"));
    for (QWidget* w : {static_cast<QWidget*>(tipo_), static_cast<QWidget*>(texto_), static_cast<QWidget*>(porData_),
                       static_cast<QWidget*>(data_), static_cast<QWidget*>(btPesquisar), static_cast<QWidget*>(okb)})
        h->addWidget(w, w == texto_ ? 1 : 0);
    v->addLayout(h);
    const auto dir = Qt::AlignRight | Qt::AlignVCenter, esq = Qt::AlignLeft | Qt::AlignVCenter;
    grade_ = new ui::Grade({{S("NORCAMENTO"), S("Código"), 90}, {S("DATA"), S("Emissão"), 80}, {S("IDCLIENTE"), S("Cód. Cli."), 80},
                            {S("NOMECLI"), S("Cliente"), 280}, {S("VALORTOTAL3"), S("Total"), 100, dir, {}, true},
                            {S("STATUS"), S("Status"), 130, esq}},
                           this);
    grade_->setObjectName(S("grade"));
    grade_->setMarcavel(true);
    grade_->modelo()->setNegritoMarcadas(true);
    v->addWidget(grade_, 1);
    connect(porData_, &QCheckBox::toggled, data_, &QWidget::setEnabled);
    connect(btPesquisar, &QPushButton::clicked, this, &TBuscaOrcamentoForm::pesquisar);
    connect(okb, &QPushButton::clicked, this, &TBuscaOrcamentoForm::ok);
    connect(texto_, &QLineEdit::returnPressed, this, [this] {
        pesquisar();
        grade_->setFocus();
    });
    connect(grade_, &QAbstractItemView::doubleClicked, this, &TBuscaOrcamentoForm::ok);
    resize(820, 480);
}

void TBuscaOrcamentoForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (svar.isEmpty())
        svar = property("svar").toString();
}

void TBuscaOrcamentoForm::pesquisar()
{
    const db::Consulta c = orcamentos::consulta_busca(DM->empresa(), orcamentos::BuscaPor(tipo_->currentIndex()), texto_->text(),
                                                      porData_->isChecked() ? data_->date() : QDate());
    const int limite = config::limite_registros() > 0 ? config::limite_registros() : 500;
    try {
        const auto r = db::le_guardado(DM->Database, c, S(" order by norcamento"), limite);
        if (!r) {
            grade_->setLinhas({});
            ui::mensagem(S("Sua busca retornou mais de %1 registros.\rRedefina a busca e tente novamente.").arg(limite), S("ATENÇÃO"),
                         ui::Icon::Error);
            return;
        }
        grade_->setLinhas(*r);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TBuscaOrcamentoForm::ok()
{
    if (grade_->linhas() == 0)
        return;
    if (svar == u"venda") {
        QStringList n;
        for (int i : grade_->marcadas())
            n << grade_->linha(i).value(S("NORCAMENTO")).toString();
        if (n.isEmpty()) {
            ui::mensagem(S("Marque o(s) orçamento(s) desejado(s)"), S("ERRO"), ui::Icon::Error);
            return;
        }
        numeros = orcamentos::numeros_para_venda(n);
        setProperty("numeros", numeros);
        accept();
    } else if (svar == u"os") {
        geraOs();
    } else {
        reject();
    }
}

void TBuscaOrcamentoForm::geraOs()
{
    const int i = grade_->linhaAtual();
    if (i < 0)
        return;
    if (ui::show({S("Confirma importação do orçamento?"), S("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    const QVariant id = grade_->linha(i).value(S("IDORCAMENTO"));
    orcamentos::OrdemGerada g;
    try {
        g = orcamentos::gera_os_orcamento(DM->Database, id, os::config_os(), {DM->empresa(), usuario_login(), QDateTime::currentDateTime()},
                                          os::funcionario_do_usuario(DM->Database, usuario_id()));
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    if (g.perguntaStatus
        && ui::show({S("Deseja alterar o status do orçamento para APROVADO ?"), S("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo})
               == ui::Answer::Yes) {
        try {
            orcamentos::aprova(DM->Database, DM->empresa(), id);
        } catch (const db::Error& e) {
            ui::erro(e.message());
        }
    }
    accept();
}
