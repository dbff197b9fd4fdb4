/*
 * Asks for a period and a destination path and turns them into the accounting import file.
 * defineEmpresa fills two read-only boxes with the company, and gerar later reads the id back from
 * the first of them. Generating and writing are separate calls into contabil: a database error or
 * a value too wide for its field ends gerar before the destination is touched.
 */
#include "fiscal/contabil/IntegracaoContabilForm.h"

#include "core/DM.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "fiscal/contabil/contabil.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Read-only boxes also refuse focus, so Tab and clicks pass them by and go to the fields that can
// be changed.
QLineEdit* caixa(QWidget* pai, const QString& nome, bool leitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(leitura);
    if (leitura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}
} // namespace

TIntegracaoContabilForm::TIntegracaoContabilForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"IntegracaoContabilForm"_s);
    setWindowTitle(u"Integração Contábil"_s);
    setFixedSize(498, 250);

    sEdit1 = caixa(this, u"sEdit1"_s, true);
    sEdit1->setFixedWidth(60);
    sEdit2 = caixa(this, u"sEdit2"_s, true);
    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(u"sComboBox1"_s);
    sComboBox1->addItem(u"Domínio Divezuro"_s);
    sDateEdit1 = new ui::DateEdit(this);
    sDateEdit1->setObjectName(u"sDateEdit1"_s);
    sDateEdit2 = new ui::DateEdit(this);
    sDateEdit2->setObjectName(u"sDateEdit2"_s);
    sEdit3 = caixa(this, u"sEdit3"_s, false);
    // A suggestion that the user may overwrite; gerar takes whatever path stands here when the
    // button is pressed.
    sEdit3->setText(arquivo_programa(u"contabil.txt"_s));

    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(u"Empresa"_s, this), 0, 0);
    auto* emp = new QHBoxLayout;
    emp->addWidget(sEdit1);
    emp->addWidget(sEdit2, 1);
    grade->addLayout(emp, 0, 1);
    grade->addWidget(new QLabel(u"Padrão:"_s, this), 1, 0);
    grade->addWidget(sComboBox1, 1, 1);

    auto* filtros = new QGroupBox(u"Filtros"_s, this);
    auto* f = new QHBoxLayout(filtros);
    f->addWidget(new QLabel(u"Período Inicial:"_s, filtros));
    f->addWidget(sDateEdit1);
    f->addSpacing(12);
    f->addWidget(new QLabel(u"Período Final:"_s, filtros));
    f->addWidget(sDateEdit2);
    f->addStretch();

    auto* gerar = new QPushButton(u"Gerar"_s, this);
    gerar->setObjectName(u"sBitBtn1"_s);
    auto* fechar = new QPushButton(u"Fechar"_s, this);
    fechar->setObjectName(u"sBitBtn2"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gerar);
    botoes->addWidget(fechar);

    auto* v = new QVBoxLayout(this);
    v->addLayout(grade);
    v->addWidget(filtros);
    v->addWidget(new QLabel(u"Diretório Exportação"_s, this));
    v->addWidget(sEdit3);
    v->addStretch();
    v->addLayout(botoes);

    connect(gerar, &QPushButton::clicked, this, &TIntegracaoContabilForm::gerar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

// Must run before gerar, which turns this text back into a number: an empty box would give 0 and
// the queries would look for company 0.
void TIntegracaoContabilForm::defineEmpresa(int id, const QString& nome)
{
    sEdit1->setText(QString::number(id));
    sEdit2->setText(nome);
}

void TIntegracaoContabilForm::gerar()
{
    // The final date is checked once the initial one has passed.
    if (!sDateEdit1->confere() || !sDateEdit2->confere())
        return;
    contabil::Pedido p;
    p.empresa = sEdit1->text().toInt();
    p.inicio = sDateEdit1->date();
    p.fim = sDateEdit2->date();
    p.login = usuario_login();
    contabil::Resultado r;
    // Database failures arrive as exceptions, while a value that does not fit its field comes back
    // in r.erro.
    try {
        r = contabil::gera(DM->Database, p);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    if (r.erro) {
        ui::erro(*r.erro);
        return;
    }
    // The optional holds the error text, so a filled one means failure. Blanks around the typed
    // path are cut so they do not become part of the name.
    if (const auto erro = contabil::grava(sEdit3->text().trimmed(), r.linhas)) {
        ui::erro(*erro);
        return;
    }
    ui::mensagem(u"Informações exportadas com sucesso!"_s, u"Informação"_s, ui::Icon::Information);
}
