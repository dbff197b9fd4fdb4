/*
 * Builds the editor for one cartridge refill on top of a generic record editor. The record is
 * loaded, or prepared as new, before the base class receives it; the constructor then binds the
 * widgets to columns and fills them from the record in one step. Client, seller and technician are
 * lookup fields whose callbacks either resolve a typed code or open a search window. Saving goes
 * through recargas::grava with the settings read at construction, and the history button follows
 * the count of refills saved under the typed cartridge number.
 */
#include "service_orders/recargas/CadRecargaForm.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Teclado.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/clientes/abre_cliente.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "service_orders/os/ordens.h"
#include "service_orders/recargas/HistRecargaForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ui::linha;

namespace {

// The lookups hand their row to a receiver; the fields want it back as a value.
struct ClienteRec : RecebeCliente
{
    std::optional<ui::Escolha> e;
    void recebe_cliente(const ClienteBusca& c) override { e = ui::Escolha{c.COD, c.RAZAO, {{u"CONTATO"_s, c.CONTATO}}}; }
};
struct FuncionarioRec : RecebeFuncionario
{
    std::optional<ui::Escolha> e;
    void recebe_funcionario(int id, const QString& nome, int) override { e = ui::Escolha{QString::number(id), nome, {}}; }
};

// A null id converts to 0 and takes the same path as id 0. When load returns false the result is
// also a prepared new record, not an error, so the caller has to look at the record itself to know
// which one it got.
db::Record registro_recarga(const QVariant& id)
{
    db::Record r = recargas::registro(DM->Database);
    if (id.toInt() == 0 || !r.load(id))
        recargas::prepara_nova(r, recargas::config_recarga(), QDate::currentDate());
    return r;
}

} // namespace

// The base class is built before cfg_, so registro_recarga reads the settings itself instead of
// relying on a member that does not exist yet.
TCadRecargaForm::TCadRecargaForm(const QVariant& idrecarga, QWidget* parent)
    : ui::EditorRegistro(registro_recarga(idrecarga), parent), cfg_(recargas::config_recarga())
{
    setObjectName(u"CadRecargaForm"_s);
    setWindowTitle(u"Recarga de Cartucho"_s);
    QStringList impressoras, situacoes;
    // A database failure is shown and the form still opens. If the second read is the one that
    // fails, the printer list stays filled and only the statuses are empty.
    try {
        impressoras = recargas::lista(DM->Database, DM->empresa(), u"RCIMP"_s);
        situacoes = recargas::lista(DM->Database, DM->empresa(), u"RCSIT"_s);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    auto* corpo = new QWidget(this);
    ui::Campos& m = campos_;
    m.tabela(u"RECARGAS"_s);
    m.setPai(corpo);
    auto* g = new QGridLayout;
    auto* numero = m.texto(u"NRECARGA"_s, 20);
    // The number comes from recargas::grava at the first save, so the field only displays it and
    // is skipped by the keyboard.
    numero->setReadOnly(true);
    numero->setFocusPolicy(Qt::NoFocus);
    cartucho_ = m.texto(u"NCARTUCHO"_s, 20);
    linha(g, 0, {{u"Nº da Recarga:"_s, numero}, {u"Data de Cadastro:"_s, m.data(u"DATACAD"_s)}, {u"Nº do Cartucho:"_s, cartucho_}});

    cliente_ = new ui::CampoBusca(u"cliente"_s, true, corpo);
    cliente_->avisaNaoEncontrado = false;
    m.liga(u"IDCLIENTE"_s, cliente_->codigo(), ui::Campos::Tipo::Texto);
    m.liga(u"NOMECLIENTE"_s, cliente_->nome(), ui::Campos::Tipo::Texto);
    // CONTATO travels along with the code and name because the escolhido handler further down
    // takes the requester from it.
    cliente_->resolve = [](const QString& c) -> std::optional<ui::Escolha> {
        const auto a = os::cliente_por_codigo(DM->Database, DM->empresa(), c);
        if (!a)
            return std::nullopt;
        return ui::Escolha{a->cod, a->razao, {{u"CONTATO"_s, a->contato}}};
    };
    // The receiver lives on the stack, so the search has to hand over its row before busca_cliente
    // returns. When nothing is picked the optional stays empty and the field gets no choice.
    cliente_->busca = [this] {
        ClienteRec r;
        busca_cliente(&r, QString(), this);
        return r.e;
    };
    cliente_->cadastra = [this] { abre_cadastro_cliente(0, nullptr, this); };
    auto* dados = ui::botao(corpo, u"bt_dados_cliente"_s, u"Dados"_s);
    auto* linhaCliente = new QHBoxLayout;
    linhaCliente->setContentsMargins(0, 0, 0, 0);
    linhaCliente->addWidget(cliente_, 1);
    linhaCliente->addWidget(dados);
    auto* caixaCliente = new QWidget(corpo);
    caixaCliente->setLayout(linhaCliente);
    linha(g, 1, {{u"Cliente:"_s, caixaCliente, 5}});
    solicitante_ = m.texto(u"SOLICITANTE"_s, 100);
    linha(g, 2, {{u"Solicitante:"_s, solicitante_, 3}, {u"Fone:"_s, m.texto(u"FONESOLICITANTE"_s, 15)}});
    linha(g, 3, {{u"Modelo Impressora:"_s, m.opcao(u"MODELOIMPRESSORA"_s, impressoras, true, 100), 3},
                 {u"Modelo do Cartucho/Toner:"_s, m.texto(u"MODELOCARTUCHO"_s, 50)}});
    linha(g, 4, {{u"Preto / Colorido:"_s, m.opcao(u"PRETOCOLORIDO"_s, {u"Preto"_s, u"Colorido"_s})},
                 {u"Tipo da Recarga:"_s, m.opcao(u"TIPODERECARGA"_s, {u"Jato Tinta"_s, u"Toner"_s})},
                 {u"Situação Atual:"_s, m.opcao(u"SITUACAO"_s, situacoes)}});

    // Builds the seller and technician fields with one body. The flag decides the role in both
    // callbacks: true resolves codes as Vendedor and opens the search with type 1, false uses
    // Tecnico and type 2. The callbacks copy the flag since they outlive this call, while m is
    // used only during it.
    auto funcionario = [this, corpo, &m](const QString& prefixo, const char* id, const char* nome, bool vendedor) {
        auto* f = new ui::CampoBusca(prefixo, false, corpo);
        f->avisaNaoEncontrado = false;
        m.liga(QString::fromLatin1(id), f->codigo(), ui::Campos::Tipo::Inteiro);
        m.liga(QString::fromLatin1(nome), f->nome(), ui::Campos::Tipo::Texto);
        f->resolve = [vendedor](const QString& c) -> std::optional<ui::Escolha> {
            const QString n = os::funcionario(DM->Database, DM->empresa(), vendedor ? os::Papel::Vendedor : os::Papel::Tecnico, c);
            if (n.isEmpty())
                return std::nullopt;
            // The code goes back trimmed, so a typed " 7 " becomes "7".
            return ui::Escolha{c.trimmed(), n, {}};
        };
        f->busca = [this, vendedor] {
            FuncionarioRec r;
            busca_funcionario(&r, vendedor ? 1 : 2, false, QString(), this);
            return r.e;
        };
        return f;
    };
    linha(g, 5, {{u"Vendedor:"_s, funcionario(u"vendedor"_s, "IDVENDEDOR", "VENDEDOR", true), 2},
                 {u"Técnico:"_s, funcionario(u"tecnico"_s, "IDTECNICO", "TECNICO", false), 2}});
    auto* valor = m.valor(u"VALOR"_s);
    linha(g, 6, {{u"Entregue:"_s, m.data(u"DATAENTREGA"_s)}, {u"Valor Total:"_s, valor}});
    linha(g, 7, {{u"Observações:"_s, m.memo(u"OBS"_s, 2000), 5}});

    historico_ = ui::botao(corpo, u"bt_historico"_s, u"Histórico de Recargas"_s, false);
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(g);
    auto* h = new QHBoxLayout;
    h->addWidget(historico_);
    h->addStretch();
    v->addLayout(h);
    monta(corpo);
    resize(860, 520);
    // The record is poured in after the bindings exist and before the signals are connected.
    // Connected earlier, a choice signalled during loading could fill an empty requester of a
    // saved refill without the user touching anything.
    m.poe(registro_);

    // Fills the requester only while it is blank, so a name already typed survives a change of
    // client.
    connect(cliente_, &ui::CampoBusca::escolhido, this, [this](const ui::Escolha& e) {
        if (solicitante_->text().isEmpty())
            solicitante_->setText(e.linha.value(u"CONTATO"_s).toString());
    });
    connect(cartucho_, &QLineEdit::editingFinished, this, [this] { habilita_historico(); });
    connect(historico_, &QPushButton::clicked, this, [this] { historico(); });
    connect(dados, &QPushButton::clicked, this, [this] { dadosCliente(); });
}

// Only a saved refill is counted when the form is shown. A new one waits until the user finishes
// editing the cartridge field.
void TCadRecargaForm::showEvent(QShowEvent* e)
{
    ui::EditorRegistro::showEvent(e);
    if (!novo())
        habilita_historico();
}

// The count covers every saved refill of the company with this exact number, including the one
// being edited if it was saved under it. On a database error the button keeps the state it had.
void TCadRecargaForm::habilita_historico()
{
    try {
        historico_->setEnabled(recargas::refills_do_cartucho(DM->Database, DM->empresa(), cartucho_->text()) >= 1);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

// Uses the number now in the field, which may differ from the saved one. An empty number opens
// nothing.
void TCadRecargaForm::historico()
{
    const QString n = cartucho_->text();
    if (n.isEmpty())
        return;
    try {
        THistRecargaForm f(recargas::historico(DM->Database, DM->empresa(), n), this);
        ui::execDialog(f);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TCadRecargaForm::dadosCliente()
{
    // The typed code is not the client's key: id_cliente translates it, and 0 means there is no
    // client to open.
    const QString cod = cliente_->textoCodigo().trimmed();
    if (cod.isEmpty())
        return;
    int id = 0;
    try {
        id = os::id_cliente(DM->Database, DM->empresa(), cod);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    if (id == 0)
        return;
    // The id is passed as a dynamic property of this form, which is also the parent given to the
    // dialog. It is removed in the callback and once more after the call, so it does not linger
    // when the callback did not run; setting an invalid QVariant deletes a dynamic property.
    setProperty("idcliente", id);
    // the editor itself keeps the client as it is under a profile that does not let it be changed
    telas::executa(u"TCadCliForm"_s, this, [this](QDialog&) { setProperty("idcliente", QVariant()); });
    setProperty("idcliente", QVariant());
}

// A refused record leaves grava as a db::Error, which is not caught here and passes on to whoever
// called salva.
void TCadRecargaForm::salva(db::Record& r) { recargas::grava(DM->Database, r, DM->empresa(), cfg_); }
