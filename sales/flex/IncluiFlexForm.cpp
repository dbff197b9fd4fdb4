/*
 * A dialog that records one adjustment of a seller's flex balance. The seller is found by number
 * or picked from the employee lookup, and either way the name box is filled; saving takes an empty
 * name to mean that no seller was found. The amount is rounded to cents and handed to
 * flex::inclui_acerto, and the dialog is accepted only if that call succeeds.
 */
#include "sales/flex/IncluiFlexForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "sales/flex/flex.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
QString SI(const char* t) { return QString::fromUtf8(t); }

// Enter in the id box looks the seller up.
class CaixaId : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // While it is empty, Enter is handled as in a plain line edit.
    std::function<void()> aoEnter;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Covers the main and the keypad Enter. The key stops here: the base class doesn't see it,
        // so returnPressed is not emitted.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && aoEnter)
            return aoEnter();
        QLineEdit::keyPressEvent(e);
    }
};
} // namespace

TIncluiFlexForm::TIncluiFlexForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(SI("IncluiFlexForm"));
    setWindowTitle(SI("Incluir Flex"));
    descricao_ = new QLineEdit(SI("Acerto de Flex"), this);
    descricao_->setObjectName(SI("sEdit1"));
    ui::limita(descricao_, SI("IVENDASFLEX"), SI("DESCRICAO"), 300);
    valor_ = new ui::MoneyEdit(this);
    valor_->setObjectName(SI("sCurrencyEdit1"));
    auto* id = new CaixaId(this);
    id->aoEnter = [this] { buscaVendedor(); };
    id_ = id;
    id_->setObjectName(SI("sEdit5"));
    // The upper limit fits in an int, so toInt() can't overflow on the number typed.
    id_->setValidator(new QIntValidator(0, 999999999, id_));
    id_->setMaximumWidth(80);
    ui::naoGravada(id_); // the seller's number
    nome_ = new QLineEdit(this);
    nome_->setObjectName(SI("sEdit6"));
    // Filled by the lookups alone, since gravar() relies on it.
    nome_->setReadOnly(true);
    auto* busca = new QToolButton(this);
    busca->setObjectName(SI("bt_busca_func2"));
    busca->setText(SI("…"));
    auto* linhaVend = new QHBoxLayout;
    linhaVend->addWidget(id_);
    linhaVend->addWidget(nome_, 1);
    linhaVend->addWidget(busca);
    auto* form = new QFormLayout;
    form->addRow(SI("Descrição:"), descricao_);
    form->addRow(SI("Valor:"), valor_);
    form->addRow(SI("Vendedor:"), linhaVend);
    auto* gravar = new QPushButton(SI("Gravar"), this);
    gravar->setObjectName(SI("sBitBtn4"));
    auto* cancelar = new QPushButton(SI("Cancelar"), this);
    cancelar->setObjectName(SI("sBitBtn1"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(botoes);
    setMinimumWidth(440);

    connect(busca, &QToolButton::clicked, this, &TIncluiFlexForm::escolhe);
    connect(gravar, &QPushButton::clicked, this, &TIncluiFlexForm::gravar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Without this, Enter in one of the other boxes would click a button of the dialog.
    gravar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
}

void TIncluiFlexForm::escolhe()
{
    int idf = 0;
    QString nome;
    // If nothing is chosen, both boxes keep what they had.
    if (escolhe_funcionario(this, SI("incflex"), idf, nome)) {
        id_->setText(QString::number(idf));
        nome_->setText(nome);
    }
}

void TIncluiFlexForm::buscaVendedor()
{
    // Cleared before the lookup, so that a number without a match, or a failed query, leaves the
    // name empty and gravar() refuses it.
    nome_->clear();
    // Enter on an empty box opens the employee lookup instead.
    if (id_->text().trimmed().isEmpty())
        return escolhe();
    try {
        // Finds only employees of the current company marked as sellers; for others the text comes
        // back empty.
        nome_->setText(flex::nome_vendedor(DM->Database, DM->empresa(), id_->text().toInt()));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TIncluiFlexForm::gravar()
{
    if (nome_->text().isEmpty()) {
        ui::mensagem(SI("Vendedor de preenchimento obrigatório"), SI("ATENÇÃO"), ui::Icon::Error);
        return;
    }
    if (!valor_->confere())
        return;
    const auto v = valor_->decimal();
    // Without a readable decimal, zero cents are passed on.
    const money::Centavos cents = v ? money::arredonda_centavos(v->fracao()) : money::Centavos();
    try {
        // Refusals of the seller or the amount also arrive as db::Error, so they are shown below
        // and the dialog stays open with what was typed.
        flex::inclui_acerto(DM->Database, DM->empresa(), id_->text().toInt(), descricao_->text(), cents);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    accept();
}
