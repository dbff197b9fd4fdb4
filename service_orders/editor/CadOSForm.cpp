#include "service_orders/editor/CadOSForm.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/documentos/linhas.h"
#include "core/permissoes.h"
#include "core/sessao.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/Messages.h"
#include "service_orders/anexos/abre_imagens.h"
#include "service_orders/editor/PaginasOS.h"
#include "service_orders/os/linhas_os.h"
#include "stock/seriais/abre_series.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTravada = u"Essa OS já se encontra em edição em outro terminal.\rO botão de gravar foi desabilitado."_s;

os::Sessao sessao() { return {DM->empresa(), usuario_login(), QDateTime::currentDateTime()}; }

QString texto_erro(const db::Error& e) { return u"Ocorreu o seguinte erro: "_s + e.message().toUpper(); }

QPushButton* botao_janela(const QString& texto, const QString& nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TCadOSForm::TCadOSForm(std::unique_ptr<os::Documento> doc, QWidget* parent, bool consulta)
    : ui::EditorDocumento(parent), doc_(std::move(doc)), cfg_(os::config_os()), campos_(this), consulta_(consulta)
{
    setObjectName(u"CadOSForm"_s);
    campos_.tabela(u"ORDEMSERVICO"_s);
    setWindowTitle(u"Ordem de Serviço"_s);
    setGuardaFechar(u"A ordem de serviço está em andamento. Cancele para poder fechar a janela."_s);
    std::array<QString, 3> tabProd, tabServ;
    for (int i = 1; i <= 3; ++i) {
        tabProd[size_t(i - 1)] = config::nome_tabela_preco(i);
        tabServ[size_t(i - 1)] = config::nome_tabela_servico(i);
    }
    contexto_.emplace(ContextoOS{*this, *doc_, cfg_, campos_, tabProd, tabServ});
    monta();
    campos_.poe(doc_->ordem());
    setEstado(doc_->nova() ? Estado::Inserindo : Estado::Editando);
    aplicaConfiguracoes();
    // the estimate beside the header whole on a wide screen; a small one scrolls that page
    resize(1340, 700);
}

TCadOSForm::~TCadOSForm() = default;

void TCadOSForm::monta()
{
    grades_ = new GradesOS(*contexto_);
    grades_->podeAlterar = [this] { return gravar_->isEnabled(); };
    connect(grades_, &GradesOS::mudou, this, [this](os::Grade g) { soma(g); });
    connect(grades_->botaoLancar(), &QPushButton::clicked, this, [this] { lancarHoras(); });
    abas_ = new QTabWidget(this);
    paginas_ = new PaginasOS(*contexto_, *grades_, abas_);
    // the totals follow the lines when the user leaves the lines' page
    connect(abas_, &QTabWidget::currentChanged, this, [this](int) { soma(os::Grade::Produtos); });

    imagens_ = botao_janela(u"Imagens / Arquivos"_s, u"bt_imagens"_s, this);
    historicos_ = botao_janela(u"Históricos da OS"_s, u"bt_historicos"_s, this);
    historicos_->setEnabled(false);
    anotacoes_ = new QLabel(u"* Contém Anotações Gerais"_s, this);
    anotacoes_->setStyleSheet(u"color: red; font-weight: bold"_s);
    anotacoes_->setVisible(!doc_->ordem().value("ANOTA").toString().isEmpty());
    gravar_ = botao_janela(u"Gravar"_s, u"bt_gravar"_s, this);
    cancelar_ = botao_janela(u"Cancelar"_s, u"bt_cancelar"_s, this);
    connect(imagens_, &QPushButton::clicked, this, [this] {
        if (doc_->nova())
            ui::mensagem(u"Salve a OS para poder anexar Imagens e Documentos."_s, u"ATENÇÃO"_s, ui::Icon::Error);
        else
            abre_imagens_os(this, *doc_);
    });
    connect(historicos_, &QPushButton::clicked, this, [this] { historicosOS(); });
    connect(gravar_, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        setEstado(Estado::Navegando);
        reject();
    });
    tecla(Qt::Key_F5, gravar_);

    auto* barra = new QHBoxLayout;
    barra->addWidget(imagens_);
    barra->addWidget(historicos_);
    barra->addWidget(anotacoes_);
    barra->addStretch(1);
    barra->addWidget(gravar_);
    barra->addWidget(cancelar_);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(abas_, 1);
    todo->addLayout(barra);
}

void TCadOSForm::aplicaConfiguracoes()
{
    paginas_->aplica();
    historicos_->setEnabled(!doc_->nova() && permitido(u"OS_OS_HIST"_s));
    const QString perm = cfg_.alteraConcluida;
    if (!doc_->nova() && perm != u"S" && doc_->ordem().value("SITUACAO").toString() == cfg_.situacaoConcluida
        && !cfg_.situacaoConcluida.isEmpty()) {
        gravar_->setEnabled(false);
        if (perm == u"N")
            travaLinhas();
    }
    if (consulta_) {
        travaLinhas();
        grades_->botaoRetirar(os::Grade::Horas)->setEnabled(false);
    }
}

void TCadOSForm::showEvent(QShowEvent* e)
{
    ui::EditorDocumento::showEvent(e);
    if (mostrado_)
        return;
    mostrado_ = true;
    for (int g = 0; g < 3; ++g)
        grade(os::Grade(g))->resizeRowsToContents();
    // the client list's opener names its client on the window, without a start time
    const QString codcli = property("codcli").toString();
    if (doc_->nova() && !codcli.isEmpty()) {
        paginas_->cliente()->setEscolha({codcli, property("razao").toString(), {}});
        if (auto* h = qobject_cast<QLineEdit*>(campos_.controle(u"HORAINI"_s)))
            h->clear();
    }
    if (!doc_->nova()) {
        if (const int n = os::conta_imagens(DM->Database, doc_->ordem().id()); n > 0) {
            imagens_->setText(u"Imagens / Arquivos (%1)"_s.arg(n));
            imagens_->setStyleSheet(u"color: red"_s);
        }
        // an order only shown takes no lock: it keeps no terminal from changing it
        if (!consulta_) {
            trava();
            aberto_.emplace(retrato());
        }
    }
}

TCadOSForm::Retrato TCadOSForm::retrato()
{
    Retrato r;
    grades_->leLinhas();
    r.cab.emplace(doc_->ordem());
    paginas_->grava(*r.cab);
    for (int g = 0; g < 4; ++g)
        for (const documentos::Linha& l : doc_->linhas[g])
            r.linhas[g].push_back(os::colunas_os(os::Grade(g), l));
    for (const auto& removidas : doc_->removidas)
        for (const QVariant& id : removidas)
            r.extras << u"removida "_s + id.toString();
    r.extras << doc_->marcasNovas << QString::number(doc_->aoGravar.size());
    return r;
}

bool TCadOSForm::alterado()
{
    // what was typed over an order only shown could never be kept
    if (consulta_)
        return false;
    // a new order, or one whose header holds a value that cannot be stored, counts as typed
    if (doc_->nova() || !aberto_ || !campos_.validos())
        return true;
    const Retrato agora = retrato();
    for (int g = 0; g < 4; ++g)
        if (agora.linhas[g] != aberto_->linhas[g])
            return true;
    if (agora.extras != aberto_->extras)
        return true;
    const db::Record& antes = *aberto_->cab;
    const db::Record& depois = *agora.cab;
    // a figure as read and as written ("150" and "150.00") is one value
    auto mesmo = [](const QVariant& a, const QVariant& b) {
        const QString ta = a.toString().trimmed(), tb = b.toString().trimmed();
        if (ta == tb)
            return true;
        const auto na = documentos::Decimal::le(ta), nb = documentos::Decimal::le(tb);
        return na && nb && *na == *nb;
    };
    QStringList colunas = antes.changedColumns() + depois.changedColumns();
    colunas.removeDuplicates();
    for (const QString& c : colunas)
        if (!mesmo(antes.value(c), depois.value(c)))
            return true;
    return false;
}

void TCadOSForm::trava()
{
    trava_ = std::make_unique<os::TravaOS>(DM->Database, doc_->ordem().id());
    try {
        trava_->trava();
    } catch (const db::Error& e) {
        erro(e);
    }
}

void TCadOSForm::travaLinhas()
{
    gravar_->setEnabled(false);
    grades_->travaLinhas();
}

void TCadOSForm::erro(const db::Error& e)
{
    if (e.isLockConflict()) {
        ui::mensagem(kTravada, u"ATENÇÃO"_s, ui::Icon::Error);
        travaLinhas();
        return;
    }
    ui::mensagem(texto_erro(e), u"ERRO"_s, ui::Icon::Error);
}

void TCadOSForm::soma(os::Grade g, bool avisa)
{
    grades_->leLinhas();
    if (g == os::Grade::Horas) {
        try {
            const os::TotalHora t = os::soma_horas(doc_->horas());
            paginas_->sincroniza(
                [&](db::Record& o) {
                    o.setValue(u"HORATOTAL"_s, t.horatot);
                    o.setValue(u"VLTOTHORAS"_s, documentos::coluna(t.valortot));
                },
                avisa);
        } catch (const std::exception&) {
            // a line whose hours are not "hh:mm" is left out until it is mended
        }
    } else if (g == os::Grade::Terceirizados) {
        paginas_->sincroniza([&](db::Record& o) { o.setValue(u"VLTERCERIZADO"_s, documentos::coluna(documentos::soma(doc_->terceirizados()))); },
                             avisa);
    } else {
        paginas_->sincroniza([this](db::Record&) { os::soma_itens(*doc_); }, avisa);
    }
}

void TCadOSForm::lancarHoras()
{
    campos_.grava(doc_->ordem());
    const QString total = doc_->ordem().value(u"HORATOTAL"_s).toString();
    if (total.isEmpty())
        return;
    grades_->lancaHoras(total, documentos::decimal(doc_->ordem().value(u"VLTOTHORAS"_s)));
    ui::mensagem(u"Lançado com sucesso!"_s, u"SUCESSO"_s, ui::Icon::Information);
}

void TCadOSForm::gravar()
{
    // asked here too: an order only shown is never written, whatever key or call reached the save
    if (consulta_ || !gravar_->isEnabled() || !campos_.confere() || !grades_->confere())
        return;
    if (cfg_.cpfObrigatorio && os::falta_cpf(DM->Database, DM->empresa(), paginas_->cliente()->textoCodigo())) {
        ui::mensagem(u"Obrigatório o preechimento do CPF/CNPJ no cadastro do cliente."_s, u"ATENÇÃO"_s, ui::Icon::Error);
        return;
    }
    // the whole header from the boxes once, what was typed worked in, before the check: nothing is
    // read or worked out again behind the refusal, which is the only message a refused save shows
    paginas_->silencia(true);
    const auto fala = qScopeGuard([this] { paginas_->silencia(false); });
    QString recusa = paginas_->aplicaDigitado();
    soma(os::Grade::Produtos, false);
    paginas_->grava(doc_->ordem());
    if (recusa.isEmpty())
        recusa = os::valida_os(*doc_);
    if (!recusa.isEmpty()) {
        ui::mensagem(recusa, u"ATENÇÃO"_s, ui::Icon::Warning);
        return;
    }
    const bool baixar = cfg_.baixaManual && os::tem_baixa_manual(*doc_)
                        && ui::show({u"Existem itens que serão dado baixa no estoque, confirma?"_s, u"Atenção"_s, ui::Icon::Warning,
                                     ui::Buttons::YesNo})
                               == ui::Answer::Yes;
    os::Gravacao g;
    bool conflito = false;
    // a failure is said and the window stays in edit with everything typed
    const bool ok = gravaDocumento([&] {
        try {
            g = os::grava_os(DM->Database, *doc_, cfg_, sessao(), baixar, trava_ ? trava_.get() : nullptr);
        } catch (const db::Error& e) {
            conflito = e.isLockConflict();
            throw db::Error(conflito ? kTravada : texto_erro(e));
        }
    });
    if (!ok) {
        if (conflito)
            travaLinhas();
        return;
    }
    gravado_ = true;
    for (const QString& aviso : g.avisos)
        ui::mensagem(aviso, u"ATENÇÃO"_s, ui::Icon::Warning);
    if (g.movimento)
        abre_series_saida(DM->Database, *g.movimento, g.series, this);
    accept();
}

void TCadOSForm::historicosOS()
{
    TOSHistoricosForm f(os::historicos(DM->Database, doc_->ordem().id()), doc_->ordem(), this);
    ui::execDialog(f);
}

// ---- openers -----------------------------------------------------------------------------------

std::unique_ptr<os::Documento> prepara_nova_os(const QString& codcli, const QString& razao)
{
    auto d = std::make_unique<os::Documento>(DM->Database);
    const os::Sessao s = sessao();
    os::nova_os(*d, os::config_os(), s, os::funcionario_do_usuario(DM->Database, usuario_id()));
    if (!codcli.isEmpty()) {
        // the client list's variant: its client, no start time
        d->ordem().setValue(QStringLiteral("IDCLIENTE"), codcli);
        d->ordem().setValue(QStringLiteral("NOMECLIENTE"), razao);
        d->ordem().setValue(QStringLiteral("HORAINI"), QVariant());
    }
    // the date patterns show the protocol at once; the first save gives it again
    const QString padrao = os::config_os().padraoProtocolo;
    if (padrao == u"DD.MM.AAAA.HH.MM" || padrao == u"AAAA.MM.DD.HH.MM")
        d->ordem().setValue(QStringLiteral("NPROTOCOLO"), os::protocolo_os(padrao, QString(), s.agora, QString()));
    return d;
}

void abre_nova_os(QWidget* pai, const QString& codcli, const QString& razao)
{
    TCadOSForm f(prepara_nova_os(codcli, razao), pai);
    ui::execDialog(f);
}

void abre_nova_os_agendada(QWidget* pai, const OSAgendada& a)
{
    // "Nova OS" of the list, its start time included
    auto d = prepara_nova_os();
    db::Record& o = d->ordem();
    o.setValue(QStringLiteral("IDCLIENTE"), a.codcli);
    o.setValue(QStringLiteral("NOMECLIENTE"), a.razao);
    o.setValue(QStringLiteral("IDTECNICO"), a.idtecnico);
    o.setValue(QStringLiteral("TECNICO"), a.tecnico);
    o.setValue(QStringLiteral("IDVENDEDOR"), QVariant());
    o.setValue(QStringLiteral("VENDEDOR"), QVariant());
    o.setValue(QStringLiteral("ANOTA"), a.anota);
    TCadOSForm f(std::move(d), pai);
    ui::execDialog(f);
}

namespace {
// The stored order, or nothing when it is gone (said).
std::unique_ptr<os::Documento> os_guardada(const QVariant& idordem)
{
    auto d = std::make_unique<os::Documento>(DM->Database);
    if (os::carrega_os(*d, idordem))
        return d;
    ui::mensagem(QStringLiteral("Registro não localizado!"), QStringLiteral("ERRO"), ui::Icon::Error);
    return nullptr;
}
} // namespace

bool abre_os(QWidget* pai, const QVariant& idordem, bool responsaveis)
{
    auto d = os_guardada(idordem);
    if (!d)
        return false;
    if (responsaveis)
        os::responsaveis_do_usuario(*d, os::config_os().situacaoConcluida, os::funcionario_do_usuario(DM->Database, usuario_id()));
    TCadOSForm f(std::move(d), pai);
    ui::execDialog(f);
    return f.gravado();
}

void mostra_os(QWidget* pai, const QVariant& idordem)
{
    auto d = os_guardada(idordem);
    if (!d)
        return;
    TCadOSForm f(std::move(d), pai, true);
    ui::execDialog(f);
}
