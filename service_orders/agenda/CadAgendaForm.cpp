/*
 * Builds the dialog that edits one appointment record and hands it to agenda::grava. Most inputs
 * are linked to record fields through campos_, which is filled from the record at the end of the
 * constructor. The two period editors stay outside that link: they are read from the record when
 * built, checked by confere and copied back by completa.
 */
#include "service_orders/agenda/CadAgendaForm.h"

#include "core/DM.h"
#include "core/documentos/validacao.h"
#include "platform/db/Error.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DataHoraEdit.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "service_orders/agenda/agenda.h"
#include "service_orders/os/ordens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ui::linha;

namespace {

// Takes the client that the search delivers. If nothing is delivered, e stays empty and the search
// box receives no choice.
struct ClienteAg : RecebeCliente
{
    std::optional<ui::Escolha> e;
    void recebe_cliente(const ClienteBusca& c) override { e = ui::Escolha{c.COD, c.RAZAO, {}}; }
};
struct FuncionarioAg : RecebeFuncionario
{
    std::optional<ui::Escolha> e;
    void recebe_funcionario(int id, const QString& nome, int) override { e = ui::Escolha{QString::number(id), nome, {}}; }
};

ui::DataHoraEdit* data_hora(QWidget* pai, const QString& nome, const QDateTime& v)
{
    // A missing or invalid stored value becomes today at 08:00.
    auto* e = new ui::DataHoraEdit(v.isValid() ? v : QDateTime(QDate::currentDate(), QTime(8, 0)), u"dd/MM/yyyy hh:mm"_s, pai);
    e->setObjectName(nome);
    // what a stored date may be, typed or picked
    e->setDateRange(documentos::data_minima(), documentos::data_maxima());
    return e;
}

} // namespace

TCadAgendaForm::TCadAgendaForm(db::Record registro, QWidget* parent) : ui::EditorRegistro(std::move(registro), parent)
{
    setObjectName(u"CadAgendaForm"_s);
    setWindowTitle(u"Agenda"_s);
    if (novo())
        cadoralt = u"cad"_s;
    QStringList categorias;
    // A failed read is reported but doesn't stop the form: it opens with just the blank category
    // in the list.
    try {
        categorias = agenda::categorias(DM->Database, DM->empresa());
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    auto* corpo = new QWidget(this);
    ui::Campos& m = campos_;
    m.setPai(corpo);
    auto* g = new QGridLayout;
    auto* codigo = m.texto(u"CODIGO"_s, 10);
    codigo->setReadOnly(true);
    codigo->setFocusPolicy(Qt::NoFocus);
    auto* cadastro = m.data(u"DATACAD"_s);
    cadastro->setReadOnly(true);
    cadastro->setFocusPolicy(Qt::NoFocus);
    linha(g, 0, {{u"Código:"_s, codigo}, {u"Cadastrado em:"_s, cadastro}});
    inicio_ = data_hora(corpo, u"TIMESTART"_s, registro_.value(u"TIMESTART"_s).toDateTime());
    fim_ = data_hora(corpo, u"TIMEEND"_s, registro_.value(u"TIMEEND"_s).toDateTime());
    linha(g, 1, {{u"Agendado p/:"_s, inicio_}, {u"até"_s, fim_}});
    // The empty string ahead of the loaded names lets an appointment go without a category.
    linha(g, 2, {{u"Categoria:"_s, m.opcao(u"CATEGORIA"_s, QStringList{QString()} + categorias)},
                 {u"Situação:"_s, m.opcao(u"STATUS"_s, agenda::situacoes())}});

    auto* funcionario = new ui::CampoBusca(u"funcionario"_s, false, corpo);
    funcionario->avisaNaoEncontrado = false;
    m.liga(u"IDFUNCIONARIO"_s, funcionario->codigo(), ui::Campos::Tipo::Inteiro);
    m.liga(u"FUNCIONARIO"_s, funcionario->nome(), ui::Campos::Tipo::Texto);
    // Turns a typed code into a choice. The trimmed text is kept as the code, and nullopt reports
    // that the lookup found no employee.
    funcionario->resolve = [](const QString& c) -> std::optional<ui::Escolha> {
        const auto n = agenda::funcionario(DM->Database, DM->empresa(), c);
        if (!n)
            return std::nullopt;
        return ui::Escolha{c.trimmed(), *n, {}};
    };
    funcionario->busca = [this] {
        FuncionarioAg r;
        // The receiver is a local read right after the call, so the choice has to be delivered
        // before busca_funcionario returns.
        busca_funcionario(&r, 0, false, QString(), this);
        return r.e;
    };
    linha(g, 3, {{u"Funcionário:"_s, funcionario, 3}});

    auto* cliente = new ui::CampoBusca(u"cliente"_s, false, corpo);
    cliente->avisaNaoEncontrado = false;
    // Client codes are linked as text, unlike the employee's integer code.
    m.liga(u"IDCLIENTE"_s, cliente->codigo(), ui::Campos::Tipo::Texto);
    m.liga(u"NOMECLI"_s, cliente->nome(), ui::Campos::Tipo::Texto);
    cliente->resolve = [](const QString& c) -> std::optional<ui::Escolha> {
        const auto a = os::cliente_por_codigo(DM->Database, DM->empresa(), c);
        if (!a)
            return std::nullopt;
        // The code comes from the lookup's result, not from the typed text as it does for the
        // employee.
        return ui::Escolha{a->cod, a->razao, {}};
    };
    cliente->busca = [this] {
        ClienteAg r;
        busca_cliente(&r, QString(), this);
        return r.e;
    };
    linha(g, 4, {{u"Cliente:"_s, cliente, 3}});
    linha(g, 5, {{u"Anotações:"_s, m.memo(u"OBS"_s, 2000), 3}});
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(g);
    monta(corpo);
    resize(640, 420);
    // Comes last, when the fields are linked, so that the record's values reach them.
    m.poe(registro_);
}

bool TCadAgendaForm::confere() { return inicio_->confere() && fim_->confere(); }

// Without this copy a change to the period would never reach the record, because campos_ doesn't
// know these two editors.
void TCadAgendaForm::completa(db::Record& r)
{
    r.setValue(u"TIMESTART"_s, inicio_->dateTime());
    r.setValue(u"TIMEEND"_s, fim_->dateTime());
}

void TCadAgendaForm::salva(db::Record& r) { agenda::grava(DM->Database, r, DM->empresa()); }
