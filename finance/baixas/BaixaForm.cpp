/*
 * Settles one open instalment, receivable or payable, in a dialog whose figures live in b_. abre
 * reads the account, starts b_ from it and fills the boxes; after that an edit goes into b_, which
 * recalculates, and mostra or mostraSaldo writes the results back. confirmar reads the boxes once
 * more, has b_ checked, asks the user and only then has the settlement written. abre must succeed
 * before the dialog is shown, because the slots compare and calculate with what it left in b_.
 */
#include "finance/baixas/BaixaForm.h"
#include "finance/recibo/abre_recibo.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/documentos/validacao.h"
#include "core/direitos.h"
#include "core/principal.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "finance/baixas/PedeData.h"
#include "finance/baixas/abre_baixa.h"
#include "finance/caixa/caixa.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Figura.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

using baixas::Lado;

// The function-local static is built on the first call and then shared: callers get a reference to
// the same object, so a change one of them makes to it holds for the next call from confirmar.
ui::Seam<void(QWidget*, const baixas::Recibo&)>& recibo_baixa()
{
    static ui::Seam<void(QWidget*, const baixas::Recibo&)> s([](QWidget* pai, const baixas::Recibo& r) {
        recibo::abre_recibo({r.pagador, r.valor.reais(), QString(), r.referencia1, r.referencia2}, pai);
    });
    return s;
}

namespace {

// The constructor reads the receipt tick from this file and done writes it back, so both must go
// through the same path.
QString parametros() { return pasta_programa() + QStringLiteral("/parametros.ini"); }

QLineEdit* leitura(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    ui::naoGravada(e);
    return e;
}

ui::MoneyEdit* dinheiro(QWidget* pai, const QString& nome, bool somenteLeitura)
{
    auto* e = new ui::MoneyEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(somenteLeitura);
    return e;
}

} // namespace

BaixaForm::BaixaForm(Lado lado, QWidget* parent) : QDialog(parent), lado_(lado)
{
    const bool rec = lado == Lado::Receber;
    setObjectName(rec ? QStringLiteral("BaixaRecForm") : QStringLiteral("BaixaPagForm"));
    setWindowTitle(rec ? QStringLiteral("Recebimento de Conta") : QStringLiteral("Pagamento de Conta"));

    codigo_ = leitura(this, QStringLiteral("codigo"));
    descricao_ = leitura(this, QStringLiteral("descricao"));
    emissao_ = leitura(this, QStringLiteral("emissao"));
    valor_ = dinheiro(this, QStringLiteral("valor"), true);
    data_ = new ui::DateEdit(this);
    data_->setObjectName(QStringLiteral("data"));
    recebido_ = dinheiro(this, QStringLiteral("recebido"), false);
    rotuloSaldo_ = new QLabel(QStringLiteral("SALDO"), this);
    rotuloSaldo_->setObjectName(QStringLiteral("lb_saldo"));
    QFont negrito = rotuloSaldo_->font();
    negrito.setBold(true);
    rotuloSaldo_->setFont(negrito);
    saldo_ = dinheiro(this, QStringLiteral("saldo"), true);
    lancaSaldo_ = new QRadioButton(QStringLiteral("Lançar Saldo"), this);
    lancaSaldo_->setObjectName(QStringLiteral("rb_saldo"));
    lancaSaldo_->setChecked(true);
    lancaDesconto_ = new QRadioButton(QStringLiteral("Lançar Desconto"), this);
    lancaDesconto_->setObjectName(QStringLiteral("rb_desconto"));
    obs_ = new QLineEdit(this);
    obs_->setObjectName(QStringLiteral("OBSFATURAMENTO"));
    obs_->setMaxLength(200);
    conta_ = new QComboBox(this);
    conta_->setObjectName(QStringLiteral("conta"));
    especie_ = new QComboBox(this);
    especie_->setObjectName(QStringLiteral("especie"));
    especie_->setEditable(true);
    // The same two boxes serve both sides, so their limits are asked for under the table of the
    // side being settled.
    const QString tabela = rec ? QStringLiteral("CONTASREC") : QStringLiteral("CONTASPAG");
    ui::limita(obs_, tabela, QStringLiteral("OBSFATURAMENTO"));
    ui::limita(especie_, tabela, QStringLiteral("ESPECIE"), 100);
    auto* confirmar = ui::botao(this, QStringLiteral("bt_confirmar"),
                                rec ? QStringLiteral("Confirmar Recebimento") : QStringLiteral("Confirmar Pagamento"));
    auto* cancelar = ui::botao(this, QStringLiteral("bt_cancelar"), QStringLiteral("Cancelar"));

    // ui::grupo hands the group's grid back through gc, which is why the pointer starts null and
    // is used only after the call.
    QGridLayout* gc = nullptr;
    auto* conta = ui::grupo(this, rec ? QStringLiteral("Conta a Receber") : QStringLiteral("Conta a Pagar"), gc);
    ui::linha(gc, 0, {{QStringLiteral("Código"), codigo_}, {QStringLiteral("Data de Emissão"), emissao_}});
    ui::linha(gc, 1, {{QStringLiteral("Descrição"), descricao_, 3}});
    ui::linha(gc, 2, {{QStringLiteral("Valor da Conta"), valor_}});
    // These three boxes exist for receivables only. For a payable the pointers keep the null from
    // the class declaration, and code that touches them has to test for it.
    if (rec) {
        juros_ = dinheiro(this, QStringLiteral("juros"), true);
        multa_ = dinheiro(this, QStringLiteral("multa"), true);
        devido_ = dinheiro(this, QStringLiteral("devido"), true);
        ui::linha(gc, 3, {{QStringLiteral("Juros Diário"), juros_}, {QStringLiteral("Multa"), multa_}});
        ui::linha(gc, 4, {{QStringLiteral("Valor a Receber"), devido_}});
    }
    QGridLayout* gb = nullptr;
    auto* baixa = ui::grupo(this, rec ? QStringLiteral("Recebimento") : QStringLiteral("Pagamento"), gb);
    ui::linha(gb, 0, {{rec ? QStringLiteral("Recebimento") : QStringLiteral("Pagamento"), data_},
                      {rec ? QStringLiteral("Valor Recebido") : QStringLiteral("Valor Pago"), recebido_}});
    // Both radio buttons end up under the same parent widget, so Qt keeps them mutually exclusive
    // without a button group. mostraSaldo relies on this when it reads just lancaSaldo_ to know
    // which of the two is chosen.
    auto* radios = new QHBoxLayout;
    radios->addWidget(lancaSaldo_);
    radios->addWidget(lancaDesconto_);
    radios->addStretch();
    gb->addLayout(radios, 1, 1);
    gb->addWidget(rotuloSaldo_, 1, 2, Qt::AlignRight);
    gb->addWidget(saldo_, 1, 3);
    ui::linha(gb, 2, {{QStringLiteral("Anotações Gerais do Faturamento"), obs_, 3}});
    ui::linha(gb, 3, {{QStringLiteral("Conta para Faturamento"), conta_, 3}});
    ui::linha(gb, 4, {{QStringLiteral("Forma de Pagto"), especie_, 3}});
    auto* botoes = new QHBoxLayout;
    if (rec) {
        recibo_ = new QCheckBox(QStringLiteral("Imprimir Recibo"), this);
        recibo_->setObjectName(QStringLiteral("imprecibo"));
        botoes->addWidget(recibo_);
    }
    botoes->addStretch();
    botoes->addWidget(confirmar);
    botoes->addWidget(cancelar);
    // an account's value and what is typed against it reach the limit a save takes; interest,
    // fine, the sum due and the balance are worked out from them and may pass it
    for (ui::MoneyEdit* m : {valor_, recebido_})
        m->setLimite(documentos::limite());
    for (ui::MoneyEdit* m : {juros_, multa_, devido_, saldo_})
        if (m)
            m->setLimite(ui::maior_soma());
    auto* v = new QVBoxLayout(this);
    v->addWidget(conta);
    v->addWidget(baixa);
    v->addLayout(botoes);
    resize(640, 0);

    // A database error here is shown but does not stop the construction: the dialog goes on with
    // whatever the lists received so far. With an empty account list nothing can be selected, and
    // confirmar then sends account 0.
    try {
        especie_->addItems(descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("ES")));
        for (const caixa::Conta& c : caixa::contas(DM->Database, DM->empresa(), caixa::todas_nos_lancamentos(config::multi_lancamentos())))
            conta_->addItem(c.nome, c.id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    // The tick is stored as "-1" for on; another non-empty value, such as the "0" written by done,
    // clears it. With no stored value the box keeps its initial unticked state.
    if (recibo_) {
        const QString v = ini::IniFile::value(parametros(), QStringLiteral("contasrec"), QStringLiteral("imprecibo"));
        if (!v.isEmpty())
            recibo_->setChecked(v == QLatin1String("-1"));
    }
    // Without this right the user cannot change the account, so the one preselected by abre is
    // what confirmar uses. abre passes the same right to conta_inicial when choosing it.
    if (negado(direitos::FIN_MOV_PERMCAIXAS))
        conta_->setEnabled(false);

    // editingFinished also comes when the box merely loses focus, so an unchanged date is skipped.
    // An accepted one refreshes interest, fine and sum due through mostra, not the balance.
    connect(data_, &QLineEdit::editingFinished, this, [this] {
        if (!data_->date().isValid() || data_->date() == b_.data)
            return;
        b_.muda_data(data_->date());
        mostra();
    });
    // textEdited comes from the user's typing only, not from text set by code. Filling the box in
    // abre therefore does not run this slot, and abre has to call mostraSaldo itself.
    connect(recebido_, &QLineEdit::textEdited, this, [this] {
        // a text that is no figure leaves the balance at the last one; "Confirmar" refuses it
        if (const std::optional<money::Decimal> v = recebido_->exato()) {
            b_.recebido = v->centavos();
            mostraSaldo();
        }
    });
    for (QRadioButton* r : {lancaSaldo_, lancaDesconto_})
        connect(r, &QRadioButton::clicked, this, [this] { mostraSaldo(); });
    // The local button pointer has the same name as the method and hides it, so this-> is needed
    // to reach the method.
    connect(confirmar, &QPushButton::clicked, this, [this] { this->confirmar(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

BaixaForm::~BaixaForm() = default;

// Fills b_ first and the boxes afterwards, since the date, the amount received and the calculated
// figures are taken from b_. On a read error or a missing row it returns false with b_ and the
// boxes untouched, and the dialog must not be shown.
bool BaixaForm::abre(int id)
{
    std::optional<baixas::Conta> c;
    try {
        c = baixas::le_conta(DM->Database, lado_, id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    if (!c) {
        ui::mensagem(QStringLiteral("Registro não localizado!"), QStringLiteral("ERRO"), ui::Icon::Error);
        return false;
    }
    b_.abre(*c, {DM->empresa(), usuario_login(), config::juros_vencto(), config::multa_vencto()}, QDate::currentDate());
    codigo_->setText(QString::number(c->id));
    descricao_->setText(c->nomeconta);
    emissao_->setText(c->datacad.toString(QStringLiteral("dd/MM/yyyy")));
    valor_->setValue(c->valor.reais());
    data_->setDate(b_.data);
    recebido_->setValue(b_.recebido.reais());
    const int inicial = baixas::BaixaSimples::conta_inicial(*c, config::conta_padrao_fat(), !negado(direitos::FIN_MOV_PERMCAIXAS));
    // findData gives -1 when the chosen account is not in the list, which leaves the combo without
    // a selection instead of silently falling on the first account.
    conta_->setCurrentIndex(conta_->findData(inicial));
    especie_->setCurrentText(c->especie);
    mostra();
    mostraSaldo();
    return true;
}

// The three boxes are created together, so testing juros_ covers multa_ and devido_ as well. For a
// payable this does nothing.
void BaixaForm::mostra()
{
    if (juros_) {
        juros_->setExato(baixas::numero(b_.juros));
        multa_->setExato(baixas::numero(b_.multa));
        devido_->setValue(b_.devido.reais());
    }
}

// The radio choice goes into b_ before the recalculation, so that the balance and its label are
// worked out from what is ticked now. Slots that change the amount received must store it in b_
// before calling this.
void BaixaForm::mostraSaldo()
{
    b_.lancaSaldo = lancaSaldo_->isChecked();
    b_.atualiza_saldo();
    saldo_->setValue(b_.saldo.reais());
    rotuloSaldo_->setText(b_.rotulo_saldo());
}

// The order matters: the boxes are validated and copied into b_ first, then the checks and the
// question run on b_, and the database is written last. Each return of false leaves the dialog
// open with the user's entries, so the settlement can be tried again.
bool BaixaForm::confirmar()
{
    if (!data_->confere())
        return false;
    const std::optional<money::Decimal> recebido = ui::figura(recebido_);
    if (!recebido)
        return false;
    // what the box shows; the balance follows it only when it was not yet read (a new date alone
    // leaves the balance as it was)
    if (recebido->centavos() != b_.recebido) {
        b_.recebido = recebido->centavos();
        mostraSaldo();
    }
    // No selection is passed on as account 0, because currentData would be empty then.
    b_.idconta = conta_->currentIndex() >= 0 ? conta_->currentData().toInt() : 0;
    b_.nomeConta = conta_->currentText();
    b_.obs = obs_->text();
    b_.especie = especie_->currentText();
    b_.lancaSaldo = lancaSaldo_->isChecked();
    if (baixas::Recusa r = baixas::confere_baixa(b_)) {
        ui::mensagem(r.mensagem, r.titulo, ui::Icon::Error);
        return false;
    }
    if (ui::show({b_.pergunta(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return false;
    // asked before anything is written
    QDate vencimento;
    // When no balance is to be posted the question is skipped, and confirma_baixa receives
    // vencimento as the null date it was constructed with.
    if (baixas::lanca_saldo(b_))
        pede_data(this, QStringLiteral("Data de Vencimento"), QStringLiteral("Digite o vencimento do valor restante da conta a ser criado:"),
                  vencimento);
    try {
        baixas::confirma_baixa(DM->Database, b_, vencimento, QDateTime::currentDateTime());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    // accept closes the dialog but does not destroy it, so recibo_, b_ and aoConcluir_ can still
    // be read below. The receipt takes the parent widget as its owner because this dialog is
    // already hidden.
    accept();
    if (recibo_ && recibo_->isChecked())
        recibo_baixa()(parentWidget(), baixas::recibo(b_));
    // The callback may be empty, and calling an empty std::function would throw.
    if (aoConcluir_)
        aoConcluir_();
    return true;
}

// QDialog sends both accept and reject through done, so the receipt tick is remembered after a
// cancelled settlement too. Payables have no such box and write nothing.
void BaixaForm::done(int r)
{
    if (recibo_)
        ini::IniFile::setValue(parametros(), QStringLiteral("contasrec"), QStringLiteral("imprecibo"),
                               recibo_->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
    QDialog::done(r);
}

// True means only that the instalment was loaded and the dialog shown, even if the user cancelled;
// a completed settlement is reported through aoConcluir. The form belongs to f and is destroyed on
// return, so nothing may keep a pointer to it.
bool abre_baixa(baixas::Lado lado, int id, std::function<void()> aoConcluir, QWidget* pai)
{
    std::unique_ptr<BaixaForm> f;
    if (lado == baixas::Lado::Receber)
        f = std::make_unique<TBaixaRecForm>(pai);
    else
        f = std::make_unique<TBaixaPagForm>(pai);
    if (!f->abre(id))
        return false;
    f->setAoConcluir(std::move(aoConcluir));
    ui::execDialog(*f);
    return true;
}
