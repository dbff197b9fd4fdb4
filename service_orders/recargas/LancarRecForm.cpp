/*
 * Asks how a refill is to be billed and carries it out. The constructor reads the refill once and
 * shows it; gravar gathers the choices into a Faturamento, has it checked, asks for confirmation
 * and calls the cash or the receivable billing. The checks made here give early messages only,
 * because the billing functions repeat them on the locked row. The dialog is accepted only after
 * the billing went through.
 */
#include "service_orders/recargas/LancarRecForm.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "finance/planocontas/ContaEmArvore.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ui::linha;

namespace {

// The field keeps its text selectable with the mouse off the tab order: NoFocus takes it out of
// keyboard navigation and read-only blocks typing.
QLineEdit* somente_leitura(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* e = new QLineEdit(texto, pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// On a database error the message is shown and the tree stays empty, so the dialog still opens.
// Without an account id recargas::recusa then stops the billing.
std::vector<ContaArvore> receitas()
{
    try {
        return arvore_contas(DM->Database, u"Receitas"_s);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return {};
    }
}

} // namespace

TLancarRecForm::TLancarRecForm(const QVariant& idrecarga, QWidget* parent) : QDialog(parent)
{
    setObjectName(u"LancarRecForm"_s);
    setWindowTitle(u"Faturamento de Recarga"_s);
    // If the read fails recarga_ stays empty, the fields are blank and the value counts as zero.
    // Such a refill is turned down by recusa without a message, as one of no value.
    try {
        recarga_ = recargas::le(DM->Database, idrecarga);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    auto s = [this](const char* c) { return recarga_.value(QString::fromLatin1(c)).toString(); };

    QGridLayout* gi = nullptr;
    auto* info = ui::grupo(this, u"Informações da Recarga"_s, gi);
    linha(gi, 0, {{u"Nº da Recarga"_s, somente_leitura(info, u"NRECARGA"_s, s("NRECARGA"))},
                  {u"Nº do Cartucho"_s, somente_leitura(info, u"NCARTUCHO"_s, s("NCARTUCHO"))}});
    linha(gi, 1, {{u"Nome do Cliente"_s, somente_leitura(info, u"NOMECLIENTE"_s, s("NOMECLIENTE")), 3}});
    linha(gi, 2, {{u"Valor Total"_s, somente_leitura(info, u"VALOR"_s, recargas::moeda(recargas::valor(recarga_)))}});

    plano_ = new ContaEmArvore(receitas(), this);
    plano_->setObjectName(u"IDPLANOCONTA"_s);
    auto* planoLinha = new QHBoxLayout;
    planoLinha->addWidget(new QLabel(u"Plano de Conta:"_s, this));
    planoLinha->addWidget(plano_, 1);

    QGridLayout* gf = nullptr;
    auto* faturar = ui::grupo(this, u"Faturar"_s, gf);
    vista_ = new QRadioButton(u"à Vista (Caixa)"_s, faturar);
    vista_->setObjectName(u"rb_vista"_s);
    vista_->setChecked(true);
    prazo_ = new QRadioButton(u"à Prazo (Contas à Receber)"_s, faturar);
    prazo_->setObjectName(u"rb_prazo"_s);
    vencimento_ = new ui::DateEdit(faturar);
    vencimento_->setObjectName(u"DATAVENCTO"_s);
    // Cash is the starting choice, so the due date and its label begin disabled. They are set by
    // hand because the handler below reacts only to later changes.
    vencimento_->setEnabled(false);
    auto* lbVencimento = new QLabel(u"Vencimento:"_s, faturar);
    lbVencimento->setEnabled(false);
    gf->addWidget(vista_, 0, 0);
    gf->addWidget(prazo_, 1, 0);
    gf->addWidget(lbVencimento, 1, 1, Qt::AlignRight);
    gf->addWidget(vencimento_, 1, 2);
    // Listening to one radio button is enough: the two exclude each other, so choosing cash also
    // toggles this one off.
    connect(prazo_, &QRadioButton::toggled, this, [this, lbVencimento](bool p) {
        vencimento_->setEnabled(p);
        lbVencimento->setEnabled(p);
    });

    // The log as it was when the dialog opened. The billing adds to the log it reads again under
    // lock, not to this text.
    auto* historico = new QPlainTextEdit(s("HISTORICOLANCA"), this);
    historico->setObjectName(u"HISTORICOLANCA"_s);
    historico->setReadOnly(true);

    auto* gravar = ui::botao(this, u"bt_gravar"_s, u"Gravar"_s);
    auto* cancelar = ui::botao(this, u"bt_cancelar"_s, u"Cancelar"_s);
    connect(gravar, &QPushButton::clicked, this, [this] { this->gravar(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* v = new QVBoxLayout(this);
    v->addWidget(info);
    v->addLayout(planoLinha);
    v->addWidget(faturar);
    v->addWidget(new QLabel(u"Histórico Faturamento"_s, this));
    v->addWidget(historico, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    v->addLayout(botoes);
    resize(560, 520);
}

// Runs from the cheap checks to the write, and every early return leaves the dialog open with the
// choices intact.
bool TLancarRecForm::gravar()
{
    if (!vencimento_->confere())
        return false;
    recargas::Faturamento f;
    f.idrecarga = recarga_.value(u"IDRECARGA"_s).toInt();
    f.forma = prazo_->isChecked() ? recargas::Forma::Prazo : recargas::Forma::Vista;
    f.vencimento = vencimento_->date();
    f.idplanoconta = plano_->currentData();
    f.plano = plano_->currentText();
    // Taken once, so the log line, the dates of the receivable and the cash movement agree even if
    // midnight passes during the confirmation.
    f.hoje = QDate::currentDate();
    f.login = usuario_login();
    // No value means go on, an empty text means stop silently, and any other text is the reason to
    // show.
    if (const auto r = recargas::recusa(f, recarga_)) {
        if (!r->isEmpty())
            ui::erro(*r);
        return false;
    }
    const auto cfg = recargas::config_recarga();
    // Tested before the question, so the user is not asked to confirm a cash billing whose account
    // would be refused.
    if (const QString r = recargas::recusa_conta(DM->Database, f, cfg); !r.isEmpty()) {
        ui::erro(r);
        return false;
    }
    if (ui::show({recargas::pergunta(f, recarga_), u"Faturar Recarga"_s, ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return false;
    // Another terminal may have changed the refill since it was read. The billing checks it again
    // and throws, which ends here as a message with the dialog still open.
    try {
        if (f.forma == recargas::Forma::Prazo)
            recargas::lanca_contas_receber(DM->Database, f, cfg);
        else
            recargas::lanca_caixa(DM->Database, f, cfg);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    ui::mensagem(u"Faturamento ocorrido com sucesso!"_s, u"Informação"_s);
    // Accepting is what tells the refill list to search again after the billing.
    accept();
    return true;
}
