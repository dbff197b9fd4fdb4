/*
 * Builds the emission dialog from the orders handed over and, on each "Emitir", packs its fields
 * into one Emissao, asks for confirmation and passes it to emite. The constructor fills every
 * field first and connects the signals last. Two links are by position: an issuer's index in the
 * combo is its index in idsEmitentes_, and a radio button's id is the value of the enum it is cast
 * to. Both hold as long as the lists are filled in step and in order.
 */
#include "service_orders/nfe/OSNFeForm.h"

#include "service_orders/nfe/abre_exportar_nfe.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "service_orders/fiscal/numeracao_fiscal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace osnfe;

namespace {

// The literals carry accents in UTF-8, so they are decoded explicitly.
QString S(const char* s) { return QString::fromUtf8(s); }

// Returns the pointer with its own type, so that a widget can be created, named and assigned in
// one expression.
template <class W>
W* nomeado(W* w, const char* nome)
{
    w->setObjectName(S(nome));
    return w;
}

// Buttons get the ids 0, 1, 2 in the order of itens, and the callers cast the checked id to Metodo
// or Itens. The texts therefore have to follow the order of the enum values; moving one would emit
// something other than what its label says.
QGroupBox* radios(QWidget* pai, const char* titulo, const char* nome, QButtonGroup*& grupo, std::initializer_list<const char*> itens)
{
    auto* g = nomeado(new QGroupBox(S(titulo), pai), nome);
    auto* l = new QVBoxLayout(g);
    grupo = new QButtonGroup(g);
    int i = 0;
    for (const char* t : itens) {
        auto* r = new QRadioButton(S(t), g);
        r->setObjectName(S("%1_%2").arg(S(nome)).arg(i));
        grupo->addButton(r, i++);
        l->addWidget(r);
    }
    // The group is exclusive and starts with a choice, so checkedId does not return the -1 of an
    // empty selection. The list needs at least one item, or button(0) would be null.
    grupo->button(0)->setChecked(true);
    return g;
}

} // namespace

// The opening data is copied into origem_, so a later emission still compares the orders with the
// figures read at opening, whatever the caller does with its own copy.
TOSNFeForm::TOSNFeForm(const Abertura& origem, QWidget* parent) : QDialog(parent), origem_(origem)
{
    setObjectName(S("OSNFeForm"));
    setWindowTitle(S("Exportar p/ NFe"));
    auto* raiz = new QHBoxLayout(this);

    // what the list handed over
    auto* esq = new QVBoxLayout;
    esq->addWidget(new QLabel(S("Ordens de Serviço:"), this));
    ordens_ = nomeado(new QListWidget(this), "sListBox1");
    ordens_->addItems(origem.ordens);
    ordens_->setMaximumWidth(160);
    esq->addWidget(ordens_);
    raiz->addLayout(esq);

    auto* dir = new QVBoxLayout;
    auto* g = new QGridLayout;
    int lin = 0;
    codCli_ = nomeado(new QLineEdit(origem.codCli, this), "sEdit3");
    nomeCli_ = nomeado(new QLineEdit(origem.nomeCli, this), "sEdit4");
    for (QLineEdit* e : {codCli_, nomeCli_})
        e->setReadOnly(true);
    g->addWidget(new QLabel(S("Cliente:"), this), lin, 0);
    g->addWidget(codCli_, lin, 1);
    g->addWidget(nomeCli_, lin++, 2, 1, 3);
    totalServicos_ = nomeado(new ui::MoneyEdit(this), "AdvEdit1");
    totalPecas_ = nomeado(new ui::MoneyEdit(this), "AdvEdit2");
    total_ = nomeado(new ui::MoneyEdit(this), "AdvEdit3");
    for (ui::MoneyEdit* e : {totalServicos_, totalPecas_, total_})
        e->setPrefixo(S("R$ "));
    totalServicos_->setExato(origem.totalServicos);
    totalPecas_->setExato(origem.totalPecas);
    total_->setExato(origem.totalServicos + origem.totalPecas);
    auto* totais = new QHBoxLayout;
    for (auto [rotulo, e] : {std::pair<const char*, ui::MoneyEdit*>{"Total Serviços:", totalServicos_}, {"Total Peças:", totalPecas_},
                             {"Valor Total:", total_}}) {
        e->setReadOnly(true);
        e->setMinimumWidth(110);
        totais->addWidget(new QLabel(S(rotulo), this));
        totais->addWidget(e);
    }
    totais->addStretch();
    g->addLayout(totais, lin++, 0, 1, 5);

    emitente_ = nomeado(new QComboBox(this), "cb_emitente");
    // The id list and the combo grow in the same loop. An item sorted or inserted in just one of
    // them would emit under another issuer.
    for (const auto& [id, razao] : emitentes(DM->Database, DM->empresa())) {
        idsEmitentes_.push_back(id);
        emitente_->addItem(S("%1 - %2").arg(id).arg(razao));
    }
    g->addWidget(new QLabel(S("Emitente (Certificado):"), this), lin, 0);
    g->addWidget(emitente_, lin++, 1, 1, 4);
    natureza_ = nomeado(new QComboBox(this), "cb_natureza");
    natureza_->setEditable(true);
    natureza_->addItems(naturezas(DM->Database, DM->empresa()));
    // A combo selects its first item when it is filled; -1 makes the field start blank instead of
    // proposing one.
    natureza_->setCurrentIndex(-1);
    cfop_ = nomeado(new QLineEdit(this), "ed_cfop");
    cfop_->setMaxLength(4);
    cfop_->setMaximumWidth(70);
    g->addWidget(new QLabel(S("Natureza de Operação:"), this), lin, 0);
    g->addWidget(natureza_, lin, 1, 1, 2);
    g->addWidget(new QLabel(S("CFOP:"), this), lin, 3);
    g->addWidget(cfop_, lin++, 4);
    formaPagto_ = nomeado(new QComboBox(this), "cb_formapagto");
    // The first text is compared whole with kAVista in emissao_nfe.cpp to decide whether the
    // installments are copied, so the two must be changed together.
    formaPagto_->addItems({S("1 - Pagamento à vista"), S("2 - Pagamento à prazo"), S("3 - Outros")});
    formaPagto_->setCurrentIndex(-1);
    g->addWidget(new QLabel(S("Forma de Pagamento:"), this), lin, 0);
    g->addWidget(formaPagto_, lin++, 1, 1, 2);
    g->setColumnStretch(2, 1);
    dir->addLayout(g);

    auto* metodos = new QHBoxLayout;
    metodos->addWidget(radios(this, "Método de Emissão", "rg_metodo", metodo_,
                              {"NF-e (Notas Individuais)", "NF-e (Nota Única - itens separados)", "NF-e (Nota Única - itens agrupados)",
                               "NFS-e (Notas Individuais)", "NFS-e (Nota Única)"}));
    grupoItens_ = radios(this, "Itens NF-e", "rg_itens", itens_, {"Somente Produtos", "Somente Serviços", "Produtos e Serviços"});
    metodos->addWidget(grupoItens_, 0, Qt::AlignTop);
    dir->addLayout(metodos);

    preenche_ = nomeado(new QCheckBox(S("Após emissão preencher campos \"Nota Fiscal\" e \"Data de Emissão\" nas ordens de serviço. "), this),
                        "ck_preenche");
    dir->addWidget(preenche_);
    auto* ls = new QHBoxLayout;
    mudaSituacao_ = nomeado(new QCheckBox(S("Após emissão alterar a situação nas ordens de serviço."), this), "ck_situacao");
    situacao_ = nomeado(new QComboBox(this), "cb_situacao");
    situacao_->addItems(situacoes(DM->Database, DM->empresa()));
    situacao_->setCurrentIndex(-1);
    // Follows its check box through the toggled connection below, and so starts disabled like the
    // box starts unticked.
    situacao_->setEnabled(false);
    ls->addWidget(mudaSituacao_);
    ls->addWidget(situacao_, 1);
    dir->addLayout(ls);
    auto* lr = new QHBoxLayout;
    receber_ = nomeado(new QCheckBox(S("Após emissão gerar contas a receber. Vencimento:"), this), "ck_receber");
    vencimento_ = nomeado(new ui::DateEdit(this), "de_vencimento");
    vencimento_->setEnabled(false);
    lr->addWidget(receber_);
    lr->addWidget(vencimento_);
    lr->addStretch();
    dir->addLayout(lr);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* emitir = nomeado(new QPushButton(S("Emitir"), this), "bt_emitir");
    auto* fechar = nomeado(new QPushButton(S("Fechar Janela"), this), "bt_fechar");
    for (QPushButton* b : {emitir, fechar}) {
        // Push buttons in a QDialog are auto-default, so without this Enter in a text field could
        // press "Emitir".
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    dir->addLayout(botoes);
    raiz->addLayout(dir, 1);

    // Connected after the fields are filled, so that setting them up does not run the handlers.
    connect(natureza_, &QComboBox::currentTextChanged, this, &TOSNFeForm::naturezaMudou);
    // idClicked comes from the user's clicks, not from setChecked. The starting state needs no
    // call, since the first method is an NF-e and the item group is created enabled.
    connect(metodo_, &QButtonGroup::idClicked, this, [this] { metodoMudou(); });
    connect(mudaSituacao_, &QCheckBox::toggled, situacao_, &QWidget::setEnabled);
    connect(receber_, &QCheckBox::toggled, this, [this](bool marcado) {
        vencimento_->setEnabled(marcado);
        // Each ticking starts again from today, replacing a date chosen before; unticking just
        // disables the field.
        if (marcado)
            vencimento_->setDate(QDate::currentDate());
    });
    connect(emitir, &QPushButton::clicked, this, &TOSNFeForm::emitir);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TOSNFeForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // An issuer already chosen is kept when the dialog is shown again. With no issuers the index
    // stays at -1 and emissao() passes the id 0.
    if (emitente_->currentIndex() < 0 && emitente_->count() > 0)
        emitente_->setCurrentIndex(0);
}

// Runs for every change of the text, typed letters included, not just for a choice from the list.
// While the text matches no stored nature the CFOP keeps its content, so a typed CFOP survives
// until a match is found.
void TOSNFeForm::naturezaMudou(const QString& texto)
{
    const int i = emitente_->currentIndex();
    QString uf;
    if (i >= 0)
        if (const auto e = fiscal::le_emitente(DM->Database, idsEmitentes_[size_t(i)]))
            uf = e->uf;
    if (const auto c = cfop_da_natureza(DM->Database, DM->empresa(), texto, origem_.codCli, uf))
        cfop_->setText(*c);
}

// For an NFS-e the item choice is disabled but keeps its button checked. emissao() still passes it
// on, and the NFS-e paths do not use it.
void TOSNFeForm::metodoMudou() { grupoItens_->setEnabled(!nfse(Metodo(metodo_->checkedId()))); }

Emissao TOSNFeForm::emissao() const
{
    Emissao e;
    e.origem = origem_;
    e.empresa = DM->empresa();
    const int i = emitente_->currentIndex();
    // With no issuer selected the id is 0; the Emissor throws when it finds no issuer for the id
    // it receives.
    e.idEmitente = i >= 0 ? idsEmitentes_[size_t(i)] : 0;
    e.natureza = natureza_->currentText();
    e.cfop = cfop_->text();
    e.formaPagto = formaPagto_->currentText();
    e.metodo = Metodo(metodo_->checkedId());
    e.itens = Itens(itens_->checkedId());
    e.preencheNota = preenche_->isChecked();
    e.mudaSituacao = mudaSituacao_->isChecked();
    e.situacao = situacao_->currentText();
    e.geraReceber = receber_->isChecked();
    e.vencimento = vencimento_->date();
    // The moment is taken once here, so the documents, receivables and order dates of one emission
    // agree even if it runs past midnight.
    e.sessao = {DM->empresa(), usuario_login(), QDateTime::currentDateTime()};
    return e;
}

void TOSNFeForm::emitir()
{
    const Emissao e = emissao();
    // The due date matters just when a receivable is asked for; otherwise its field is disabled
    // and its content is ignored.
    if (e.geraReceber && !vencimento_->confere())
        return;
    try {
        // This number serves the question alone and is not passed on: emite takes its own from the
        // issuer's numbering. The two can differ if another terminal emits while the question is
        // open.
        const QString numero = numero_previsto(DM->Database, e);
        if (ui::show({texto_confirmacao(e, numero), S("Atenção"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
            return;
        emite(DM->Database, e);
    } catch (const db::Error& x) {
        // A database error from the preview or from the emission ends here, before the success
        // messages.
        ui::erro(x.message());
        return;
    }
    // The per-order methods loop over this list, so with no orders they make no document and there
    // is no success to announce.
    const bool algumaOrdem = !origem_.ordens.isEmpty();
    if (nfse(e.metodo)) {
        if (algumaOrdem)
            ui::mensagem(S("NFS-e gerada com sucesso"), S("Sucesso"));
    } else if (e.metodo == Metodo::NfeIndividual) {
        if (algumaOrdem)
            ui::mensagem(S("NF-e gerada com sucesso"), S("Sucesso"));
    } else {
        ui::mensagem(S("NFe gerada com sucesso"), S("Sucesso"));
    }
}

void abre_exportar_nfe(QWidget* pai, const Abertura& origem)
{
    TOSNFeForm f(origem, pai);
    ui::execDialog(f);
}
