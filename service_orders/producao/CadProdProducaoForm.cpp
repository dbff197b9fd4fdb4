/*
 * Shows and edits the raw materials that make up a product, with its minimum production quantity
 * and the option of choosing materials at production time. The working copy is c_, read from the
 * database when the dialog is first shown; the grid is only a view of it. Typed cells flow back
 * into c_ through celula, while adding, copying and withdrawing change c_ first and then redraw
 * through mostra. The minimum and the checkbox stay in their widgets until gravar collects them
 * and hands the whole composition to the database.
 */
#include "service_orders/producao/CadProdProducaoForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using documentos::Decimal;

TCadProdProducaoForm::TCadProdProducaoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TCadProdProducaoForm"_s);
    setWindowTitle(u"Matérias-primas para produção"_s);
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    codigo_ = new QLineEdit(this);
    codigo_->setObjectName(u"NPROD"_s);
    descricao_ = new QLineEdit(this);
    descricao_->setObjectName(u"DESCRICAO"_s);
    for (QLineEdit* e : {codigo_, descricao_})
        e->setReadOnly(true);
    minima_ = new ui::MoneyEdit(this, 3);
    minima_->setObjectName(u"QTDEPRODUCAO"_s);
    escolha_ = new QCheckBox(u"Habilitar escolha da matéria prima na produção"_s, this);
    escolha_->setObjectName(u"PRODUCAOESCOLHA"_s);
    ui::linha(g, 0, {{u"Código"_s, codigo_}, {u"Descrição"_s, descricao_, 3}});
    ui::linha(g, 1, {{u"Quantidade mínima para produção:"_s, minima_}, {QString(), escolha_, 3}});
    g->setColumnStretch(3, 1);
    raiz->addLayout(g);

    grade_ = new ui::GradeEditavel({{u"NPROD"_s, u" Código"_s, 90, -1, false},
                                    {u"DESCRICAO"_s, u"Descrição"_s, 280, -1, false},
                                    {u"UN"_s, QString(), 40, -1, false},
                                    {u"QTDE"_s, u"Qtde."_s, 110, 4},
                                    {u"OBS"_s, u"Observações (ctrl + enter pular linha)"_s, 260}},
                                   this);
    grade_->setObjectName(u"grade_iprodup"_s);
    grade_->tabela(u"IPRODUP"_s);
    // Without this hook a typed quantity or note would stay in the grid alone, lost at the next
    // redraw and absent from the save.
    grade_->alterada = [this](int i, const QString& campo) { celula(i, campo); };
    raiz->addWidget(grade_, 1);

    auto* b = new QHBoxLayout;
    auto* localizar = ui::botao(this, u"bt_localizar"_s, u"Localizar"_s);
    auto* retirar = ui::botao(this, u"bt_retirar"_s, u"Retirar"_s);
    auto* copiar = ui::botao(this, u"bt_copiar"_s, u"Copiar Matéria-Prima"_s);
    auto* gravar = ui::botao(this, u"bt_gravar"_s, u"Gravar"_s);
    auto* cancelar = ui::botao(this, u"bt_cancelar"_s, u"Cancelar"_s);
    for (QPushButton* x : {localizar, retirar, copiar})
        b->addWidget(x);
    b->addStretch();
    b->addWidget(gravar);
    b->addWidget(cancelar);
    raiz->addLayout(b);
    connect(localizar, &QPushButton::clicked, this, [this] { this->localizar(); });
    connect(retirar, &QPushButton::clicked, this, [this] { this->retirar(); });
    connect(copiar, &QPushButton::clicked, this, [this] { this->copiar(); });
    connect(gravar, &QPushButton::clicked, this, [this] { this->gravar(); });
    // nothing is written before "Gravar": cancelling or closing leaves the composition as stored
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(820, 460);
}

// Needs the "idproduto" property set beforehand. The loaded flag drops first and rises only once a
// composition was found, so after a failure the buttons' handlers do nothing; the user has already
// been told why when this returns false.
bool TCadProdProducaoForm::carrega()
{
    carregado_ = false;
    std::optional<producao::Composicao> c;
    try {
        c = producao::le_composicao(DM->Database, property("idproduto"));
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    if (!c) {
        ui::erro(u"Registro não localizado!"_s);
        return false;
    }
    c_ = *c;
    carregado_ = true;
    codigo_->setText(c_.nprod);
    descricao_->setText(c_.descricao);
    // A product without a minimum shows an empty field, which gravar turns back into no value.
    if (c_.qtdeproducao)
        minima_->setDecimal(*c_.qtdeproducao);
    else
        minima_->clear();
    escolha_->setChecked(c_.escolha);
    mostra();
    return true;
}

void TCadProdProducaoForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Showing the dialog again does not reload, so edits in c_ survive. The rejection is queued to
    // run after this show event has finished, not in the middle of it.
    if (!carregado_ && !carrega())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Rebuilds every row in the order of c_.linhas: grid row i is line i, and celula and retirar index
// by that.
void TCadProdProducaoForm::mostra()
{
    std::vector<QVariantMap> linhas;
    for (const documentos::Linha& l : c_.linhas)
        linhas.push_back({{u"NPROD"_s, l.codigo}, {u"DESCRICAO"_s, l.descricao}, {u"UN"_s, l.extras.value(u"UN"_s)},
                          {u"QTDE"_s, documentos::coluna(l.qtde)}, {u"OBS"_s, l.obs}});
    grade_->setLinhas(std::move(linhas));
    grade_->setSomenteLeitura(!carregado_, {});
}

// Takes back only the quantity and the notes; a change reported for another column, or for a row
// outside c_, is ignored.
void TCadProdProducaoForm::celula(int i, const QString& campo)
{
    if (i < 0 || i >= int(c_.linhas.size()))
        return;
    const QVariantMap& r = grade_->linha(i);
    if (campo == u"QTDE")
        c_.linhas[size_t(i)].qtde = documentos::decimal(r.value(campo));
    else if (campo == u"OBS")
        c_.linhas[size_t(i)].obs = r.value(campo).toString();
}

// Appends without looking for the same product, so a repeated material stands as a second line.
void TCadProdProducaoForm::acrescenta(const documentos::Linha& l)
{
    c_.linhas.push_back(l);
    mostra();
}

void TCadProdProducaoForm::localizar()
{
    if (!carregado_)
        return;
    // Declared before the search dialog, which receives its address, so it is destroyed after it.
    AlvoComposicao alvo(*this);
    TBuscaProdForm f(this);
    f.origem = u"prodproducao"_s;
    f.setAlvo(&alvo);
    ui::execDialog(f);
}

void TCadProdProducaoForm::copiar()
{
    if (carregado_)
        busca_produto(this, u"prodproducao2"_s, {}, this);
}

// Copied lines join those already present and replace none. The copy is fetched whole before the
// first append, so a database error there leaves c_ unchanged.
void TCadProdProducaoForm::recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm&)
{
    try {
        for (const documentos::Linha& l : copia_composicao(DM->Database, p))
            c_.linhas.push_back(l);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    mostra();
}

void TCadProdProducaoForm::retirar()
{
    const int i = grade_->linhaAtual();
    if (!carregado_ || i < 0 || i >= int(c_.linhas.size()))
        return;
    // The prompt starts from the line's full quantity and asks how much to take out, not how much
    // stays: on a line of 5, typing 2 withdraws 2.
    QString texto = c_.linhas[size_t(i)].qtde.curto();
    if (!ui::textoEntrada(this, u"Retirar produto"_s, u"Digite a qtde a retirar de matéria-prima: "_s, texto))
        return;
    const auto q = Decimal::le(texto);
    if (!q) {
        ui::erro(u"'%1' não é uma quantidade válida."_s.arg(texto));
        return;
    }
    producao::retira_materia(c_, i, *q);
    mostra();
}

bool TCadProdProducaoForm::gravar()
{
    if (!carregado_)
        return false;
    if (!minima_->text().trimmed().isEmpty() && !minima_->decimal()) {
        ui::erro(u"'%1' não é uma quantidade válida."_s.arg(minima_->text()));
        return false;
    }
    // Saves from a copy: when the write fails, c_ keeps its previous values and the dialog stays
    // open with the typed fields.
    producao::Composicao c = c_;
    // Text that is no number was refused above, so no value here means a blank field.
    c.qtdeproducao = minima_->text().trimmed().isEmpty() ? std::nullopt : minima_->decimal();
    c.escolha = escolha_->isChecked();
    try {
        producao::grava_composicao(DM->Database, c);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    c_ = c;
    accept();
    return true;
}
