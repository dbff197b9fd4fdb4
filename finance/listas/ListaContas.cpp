#include "finance/listas/ListaContas.h"

#include "finance/contasrec/DesfazReparcelamento.h"
#include "finance/contasrec/reparcelamentos.h"
#include "finance/recibo/abre_recibo.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/documentos/linhas.h"
#include "core/Telas.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "finance/baixas/abre_baixa.h"
#include "finance/cadconta/abre_conta.h"
#include "finance/contasrec/contasrec.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/clientes/BuscaCliForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using listas::Lado;

// The chart panel: a pie of the sums by plan account or kind of payment, with the filters below.
class GraficoContas : public QWidget
{
public:
    explicit GraficoContas(QWidget* pai) : QWidget(pai)
    {
        setObjectName(QStringLiteral("pn_grafico"));
        setFixedWidth(300);
        // the slices by plan account or by kind of payment, above the filters' lines
        tipo_ = new QGroupBox(QStringLiteral("Tipo de Gráfico"), this);
        tipo_->setObjectName(QStringLiteral("rg_tipografico"));
        auto* h = new QHBoxLayout(tipo_);
        auto* plano = new QRadioButton(QStringLiteral("Plano de Conta"), tipo_);
        plano->setObjectName(QStringLiteral("rb_grafico_plano"));
        plano->setChecked(true);
        especie_ = new QRadioButton(QStringLiteral("Espécie"), tipo_);
        especie_->setObjectName(QStringLiteral("rb_grafico_especie"));
        h->addWidget(plano);
        h->addWidget(especie_);
        auto* v = new QVBoxLayout(this);
        v->addStretch();
        v->addWidget(tipo_);
        v->addSpacing(60);
        for (QRadioButton* b : {plano, especie_})
            connect(b, &QRadioButton::clicked, this, [this] {
                if (aoMudarTipo)
                    aoMudarTipo();
            });
    }
    bool porEspecie() const { return especie_->isChecked(); }
    void habilitaTipo(bool sim) { tipo_->setEnabled(sim); }
    std::function<void()> aoMudarTipo;
    void mostra(std::vector<std::pair<QString, money::Centavos>> fatias, const QString& status, const QString& data,
                const QString& rodape)
    {
        fatias_ = std::move(fatias);
        status_ = status;
        data_ = data;
        rodape_ = rodape;
        update();
    }
    const std::vector<std::pair<QString, money::Centavos>>& fatias() const { return fatias_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::white);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 4, width(), 18), Qt::AlignCenter, QStringLiteral("Gráfico de Contas"));
        p.setFont(font());
        p.drawText(QRect(0, 22, width(), 16), Qt::AlignCenter, QStringLiteral("a Receber / Recebidas"));
        // the slices' angles only: the amounts shown stay in cents
        double total = 0;
        for (const auto& [g, v] : fatias_)
            total += std::max(0.0, v.reais());
        const QRect pizza(50, 44, 200, 200);
        int angulo = 90 * 16;
        int y = pizza.bottom() + 10;
        for (size_t i = 0; i < fatias_.size(); ++i) {
            const QColor cor = QColor::fromHsv(int(i * 57 % 360), 160, 220);
            const int arco = total > 0 ? int(std::max(0.0, fatias_[i].second.reais()) / total * 5760) : 0;
            p.setBrush(cor);
            p.drawPie(pizza, angulo, arco);
            angulo += arco;
            if (y < tipo_->y() - 16) {
                p.fillRect(8, y + 3, 10, 10, cor);
                p.drawText(22, y + 12, QStringLiteral("%1: R$ %2").arg(fatias_[i].first.isEmpty() ? QStringLiteral("(vazio)") : fatias_[i].first,
                                                                      ui::MoneyEdit::formata(money::Decimal::de_centavos(fatias_[i].second))));
                y += 16;
            }
        }
        p.drawText(QRect(8, height() - 56, width() - 16, 16), QStringLiteral("Filtros"));
        p.drawText(QRect(8, height() - 40, width() - 16, 16), QStringLiteral("Status: ") + status_);
        p.drawText(QRect(8, height() - 24, width() - 16, 16), QStringLiteral("Data: ") + data_ + QStringLiteral("  ") + rodape_);
    }

private:
    QGroupBox* tipo_ = nullptr;
    QRadioButton* especie_ = nullptr;
    std::vector<std::pair<QString, money::Centavos>> fatias_;
    QString status_, data_, rodape_;
};

namespace {

std::vector<ui::Coluna> colunas(Lado lado)
{
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter;
    auto dinheiro = [&](const char* campo, const char* titulo) { return ui::Coluna{campo, QString::fromUtf8(titulo), 95, dir, {}, true}; };
    if (lado == Lado::Receber)
        return {{"IDCONTAREC", "Cod.", 60, dir},
                {"DATACAD", "* Emissão", 80, esq},
                {"GRUPO", "* Plano de Conta", 160, esq},
                {"NOMECONTA", "* Histórico Lançamento", 220, esq},
                {"IDCLIENTE", "* Cod. Cli.", 70, esq},
                {"CLIENTE", "* Cliente", 220, esq},
                {"PARCELA", "* Parcela", 60, esq},
                {"NDOC", "* Nº Documento", 100, esq},
                {"TIPODOC", "* Tipo do Documento", 110, esq},
                {"ESPECIE", "* Espécie", 120, esq},
                {"SITUACAO", "Status", 80, esq},
                {"DATAVENCTO", "Vencimento", 80, esq},
                {"DIAS_ATRAZO", "* Dias Atraso", 70, dir},
                dinheiro("VALOR", "Valor da Conta"),
                {"DATAPAG", "* Recebimento", 80, esq},
                dinheiro("VALORPAG", "* Valor Recebido"),
                {"ANEXOS", "* Anexos ?", 60, esq},
                {"CENTROCUSTO", "* Centro de Custo", 120, esq}};
    return {{"IDCONTAPAG", "Cod.", 60, dir},
            {"DATACAD", "* Emissão", 80, esq},
            {"GRUPO", "* Plano de Conta", 160, esq},
            {"NOMECONTA", "* Histórico Lançamento", 220, esq},
            {"FORNEORFUNC", "* Tipo", 80, esq},
            {"IDFORNE", "* Cod. ", 60, esq},
            {"FORNECEDOR", "* Fornecedor / Funcionário", 220, esq},
            {"PARCELA", "* Parcela", 60, esq},
            {"NDOC", "* Nº Documento", 100, esq},
            {"TIPODOC", "* Tipo do Documento", 110, esq},
            {"ESPECIE", "* Espécie", 120, esq},
            {"SITUACAO", "Status", 80, esq},
            {"DATAVENCTO", "Vencimento", 80, esq},
            dinheiro("VALOR", "Valor da Conta"),
            {"DATAPAG", "* Pagamento", 80, esq},
            dinheiro("VALORPAG", "* Valor Pago"),
            {"ANEXOS", "* Anexos ?", 60, esq},
            {"CENTROCUSTO", "Centro de Custo", 120, esq}};
}

const QColor kVermelho = Qt::red, kRoxo = QColor(128, 0, 128), kVerde = QColor(0, 128, 0), kOliva = QColor(128, 128, 0);

QLabel* legenda(QWidget* pai, const QString& texto, const QColor& cor)
{
    auto* l = new QLabel(QStringLiteral("■ ") + texto, pai);
    l->setStyleSheet(QStringLiteral("color: %1").arg(cor.name()));
    return l;
}

QString reais(const QVariant& v) { return QStringLiteral("R$ ") + ui::MoneyEdit::formata(documentos::decimal(v)); }

void mostraErro(const std::exception& e)
{
    if (auto* d = dynamic_cast<const db::Error*>(&e))
        ui::erro(d->message());
    else
        ui::erro(QString::fromUtf8(e.what()));
}

// The name the client lookup hands back goes into the search text.
struct ReceptorCliente : RecebeCliente
{
    QString razao;
    void recebe_cliente(const ClienteBusca& c) override { razao = c.RAZAO; }
};

} // namespace

ListaContasFrame::ListaContasFrame(Lado lado, QWidget* parent) : ui::ListaFrame(DM->Database, colunas(lado), parent), lado_(lado)
{
    const bool rec = lado == Lado::Receber;
    setObjectName(rec ? QStringLiteral("FrameRec") : QStringLiteral("FramePag"));
    setTabela(rec ? QStringLiteral("CONTASREC") : QStringLiteral("CONTASPAG"), campoId());
    setCampoDescricao(QStringLiteral("NOMECONTA"));
    setCriterios(listas::modos(lado));
    setNomePlanilha(rec ? QStringLiteral("Contas a Receber") : QStringLiteral("Contas a Pagar"));
    setExportar(true);
    setGuarda(guarda_registros());
    inativos_->hide();
    grade_->setMarcavel(true);
    grade_->setOrdem(rec ? 11 : 12); // "Vencimento"
    grade_->setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), rec ? QStringLiteral("CONTASREC") : QStringLiteral("CONTASPAG"));
    if (rec)
        setPermissoes(permissoes_lista({.cadastrar = direitos::FIN_REC_CAD, .alterar = direitos::FIN_REC_ALT,
                                        .excluir = direitos::FIN_REC_DEL, .exportar = direitos::FIN_REC_EXP,
                                        .outros = direitos::FIN_REC_OUT}));
    else
        setPermissoes(permissoes_lista({.cadastrar = direitos::FIN_PAG_CAD, .alterar = direitos::FIN_PAG_ALT,
                                        .excluir = direitos::FIN_PAG_DEL, .exportar = direitos::FIN_PAG_EXP,
                                        .outros = direitos::FIN_PAG_OUT}));
    setSituacoes(listas::situacoes(lado));
    setPeriodo(listas::tipos_data(lado));
    setTotais({{QStringLiteral("VALOR"), QStringLiteral("Total")},
               {QStringLiteral("VALORPAG"), rec ? QStringLiteral("Total Recebido") : QStringLiteral("Total Pago")}});
    // every data column but the code, the due date, the status and the value
    std::vector<int> agrupaveis;
    for (int c = 1; c < int(grade_->colunas().size()); ++c) {
        const QString campo = grade_->colunas()[size_t(c)].campo;
        if (campo != QLatin1String("DATAVENCTO") && campo != QLatin1String("SITUACAO") && campo != QLatin1String("VALOR"))
            agrupaveis.push_back(c);
    }
    setAgrupaveis(agrupaveis);

    // top bar
    baixa_ = ui::botao(this, QStringLiteral("bt_baixa"), QStringLiteral("Baixa / Estorno"));
    baixaMultipla_ = ui::botao(this, QStringLiteral("bt_baixa_multipla"), QStringLiteral("Baixa Múltipla"));
    outros_ = new QToolButton(this);
    outros_->setObjectName(QStringLiteral("bt_outros"));
    outros_->setText(QStringLiteral("Outros"));
    outros_->setPopupMode(QToolButton::InstantPopup);
    menu_ = new QMenu(QStringLiteral("Outros"), outros_);
    menu_->setObjectName(QStringLiteral("pmOUTROS"));
    outros_->setMenu(menu_);
    auto acao = [this](const char* nome, const QString& texto, void (ListaContasFrame::*f)()) {
        QAction* a = menu_->addAction(texto, this, f);
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    if (rec) {
        pedido_ = acao("act_pedido", QStringLiteral("Informações do Pedido / OS"), &ListaContasFrame::informacoesPedido);
        duplicar_ = acao("act_duplicar", QStringLiteral("Duplicar Lançamentos"), &ListaContasFrame::duplicar);
        reparcela_ = acao("act_reparcelamento", QStringLiteral("Reparcelamento"), &ListaContasFrame::reparcelamento);
        contratos_ = acao("act_contratos", QStringLiteral("Lançar Contratos Mensais"), &ListaContasFrame::lancarContratos);
        recibo_ = acao("act_recibo", QStringLiteral("Imprimir Recibo de Pagamento"), &ListaContasFrame::reciboPagamento);
        promissoria_ = acao("act_promissoria", QStringLiteral("Imprimir Nota Promissória"), &ListaContasFrame::notaPromissoria);
        duplicata_ = acao("act_duplicata", QStringLiteral("Imprimir Duplicata Mercantil"), &ListaContasFrame::duplicataMercantil);
    } else {
        pedido_ = acao("act_pedido", QStringLiteral("Informações do Pedido"), &ListaContasFrame::informacoesPedido);
        fixas_ = acao("act_contas_fixas", QStringLiteral("Lista de Contas Fixas"), &ListaContasFrame::contasFixas);
        fixar_ = acao("act_fixar", QStringLiteral("Fixar Conta"), &ListaContasFrame::fixarConta);
        duplicar_ = acao("act_duplicar", QStringLiteral("Duplicar Lançamentos"), &ListaContasFrame::duplicar);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{baixa_, baixaMultipla_, outros_})
        topo()->insertWidget(topo()->count() - 1, w);
    connect(baixa_, &QPushButton::clicked, this, &ListaContasFrame::baixaEstorno);
    connect(baixaMultipla_, &QPushButton::clicked, this, &ListaContasFrame::baixaMultipla);

    // search bar
    if (rec) {
        localizar_ = ui::botao(this, QStringLiteral("bt_localizar_cliente"), QStringLiteral("Localizar Cliente"));
        filtros()->addWidget(localizar_);
        connect(localizar_, &QPushButton::clicked, this, &ListaContasFrame::localizarCliente);
        connect(criterio_, &QComboBox::currentIndexChanged, this, [this](int i) { localizar_->setEnabled(i == 0); });
    }
    filtros()->addWidget(new QLabel(QStringLiteral("Plano de Conta:"), this));
    plano_ = new QLineEdit(this);
    plano_->setObjectName(QStringLiteral("tx_plano"));
    plano_->setMaxLength(ui::kTextoPesquisaMax);
    plano_->setFixedWidth(150);
    filtros()->addWidget(plano_);
    connect(plano_, &QLineEdit::returnPressed, this, [this] {
        if (pesquisar_->isEnabled())
            pesquisar();
    });
    if (rec) {
        verGrafico_ = new QCheckBox(QStringLiteral("Visualizar Gráfico"), this);
        verGrafico_->setObjectName(QStringLiteral("ck_grafico"));
        filtros()->addWidget(verGrafico_);
        grafico_ = new GraficoContas(this);
        grafico_->aoMudarTipo = [this] {
            if (pesquisar_->isEnabled())
                pesquisar();
        };
        grafico_->hide();
        meio()->addWidget(grafico_);
        connect(verGrafico_, &QCheckBox::toggled, this, [this](bool v) {
            grafico_->setVisible(v);
            if (v)
                mostraGrafico();
        });
    }

    // legend
    if (rec) {
        rodape()->insertWidget(0, legenda(this, QStringLiteral("Vencida / Vencendo Hoje"), kVermelho));
        rodape()->insertWidget(1, legenda(this, QStringLiteral("Conta a Vencer (1 a 3 dias)"), kRoxo));
        rodape()->insertWidget(2, legenda(this, QStringLiteral("Conta a Receber"), Qt::black));
        rodape()->insertWidget(3, legenda(this, QStringLiteral("Conta Recebida"), kVerde));
        rodape()->insertWidget(4, legenda(this, QStringLiteral("Cancelada"), kOliva));
    } else {
        rodape()->insertWidget(0, legenda(this, QStringLiteral("Vencida / Vencendo Hoje"), kVermelho));
        rodape()->insertWidget(1, legenda(this, QStringLiteral("Conta a Vencer (1 a 3 dias)"), kRoxo));
        rodape()->insertWidget(2, legenda(this, QStringLiteral("Conta a Pagar"), Qt::black));
        rodape()->insertWidget(3, legenda(this, QStringLiteral("Conta Paga"), kVerde));
    }
    habilitaOutros();
}

ListaContasFrame::~ListaContasFrame() = default;

QString ListaContasFrame::campoId() const { return receber() ? QStringLiteral("IDCONTAREC") : QStringLiteral("IDCONTAPAG"); }

listas::FiltroContas ListaContasFrame::filtro() const
{
    listas::FiltroContas f;
    f.lado = lado_;
    f.empresa = DM->empresa();
    f.modo = criterio();
    f.texto = textoPesquisa();
    f.plano = plano_->text();
    f.situacao = situacao();
    const Periodo p = periodo();
    f.tipoData = p.tipo;
    f.inicio = p.inicio;
    f.fim = p.fim;
    return f;
}

db::Consulta ListaContasFrame::consulta(int, const QString&)
{
    db::Consulta c;
    c.sql = listas::sql_lista(filtro(), c.parametros);
    if (grafico_ && grafico_->isVisible())
        mostraGrafico();
    return c;
}

void ListaContasFrame::mostraGrafico()
{
    try {
        const listas::FiltroContas f = filtro();
        grafico_->mostra(listas::grafico(DM->Database, f, grafico_->porEspecie()), textoSituacao(), listas::tipos_data(lado_).value(f.tipoData),
                         listas::rodape_grafico(f));
    } catch (const db::Error& e) {
        mostraErro(e);
    }
}

bool ListaContasFrame::podeBaixar() const
{
    return !negado(receber() ? direitos::FIN_REC_BAIXA : direitos::FIN_PAG_BAIXA);
}

void ListaContasFrame::showEvent(QShowEvent* e)
{
    ui::ListaFrame::showEvent(e);
    baixa_->setEnabled(podeBaixar() && !agrupado());
    outros_->setEnabled(podeOutros());
    habilitaOutros();
    marcasMudaram();
}

void ListaContasFrame::habilitaOutros()
{
    // entries whose screen is not registered stay off until it is
    const auto tem = [](const char* nome) { return telas::abertura(QString::fromLatin1(nome)) != nullptr; };
    const auto temDialogo = [](const char* nome) { return telas::dialogo(QString::fromLatin1(nome)) != nullptr; };
    if (receber()) {
        pedido_->setEnabled(tem("TVendasForm") || tem("TCadOSForm"));
        duplicar_->setEnabled(tem("TDuplicarForm"));
        reparcela_->setEnabled(tem("TReparcelamentoRecForm"));
        contratos_->setEnabled(temDialogo("TFatContratosForm"));
        recibo_->setEnabled(temDialogo("TReciboForm"));
        promissoria_->setEnabled(tem("TNotaPromissoriaForm"));
        duplicata_->setEnabled(tem("TDuplicataMercForm"));
    } else {
        pedido_->setEnabled(tem("TComprasForm"));
        fixas_->setEnabled(temDialogo("TContasPagFixaForm"));
        duplicar_->setEnabled(tem("TDuplicarPForm"));
    }
}

void ListaContasFrame::marcasMudaram()
{
    // "Baixa Múltipla" needs the right granted (1), not only not denied
    const bool direito = permitido(receber() ? direitos::FIN_REC_BAIXA : direitos::FIN_PAG_BAIXA);
    baixaMultipla_->setEnabled(direito && !agrupado() && !grade_->marcadas().empty());
}

void ListaContasFrame::agrupamentoMudou(bool g)
{
    baixa_->setEnabled(!g && podeBaixar());
    outros_->setEnabled(podeOutros());
    if (grafico_)
        grafico_->habilitaTipo(!g);
    marcasMudaram();
}

QColor ListaContasFrame::corLinha(const QVariantMap& l) const
{
    const QString s = l.value(QStringLiteral("SITUACAO")).toString();
    if (s == ::situacao::recebida || s == ::situacao::paga)
        return kVerde;
    if (s == ::situacao::cancelada)
        return kOliva;
    if (s == ::situacao::aReceber || s == ::situacao::aPagar) {
        const QDate v = l.value(QStringLiteral("DATAVENCTO")).toDate();
        if (!v.isValid())
            return {};
        const qint64 dias = QDate::currentDate().daysTo(v);
        if (dias <= 0)
            return kVermelho;
        if (dias <= 3)
            return kRoxo;
    }
    return {};
}

QVariantMap ListaContasFrame::linhaDaAcao()
{
    const int i = linhaAtual();
    const QVariant id = i >= 0 ? linha(i).value(campoId()) : codigo;
    pesquisar();
    if (linhas() == 0)
        return {};
    if (!localiza(id)) {
        ui::erro(QStringLiteral("Registro não localizado!"));
        return {};
    }
    codigo = id;
    return linha(linhaAtual());
}

void ListaContasFrame::novo()
{
    const QVariant id = abre_cadastro_conta(lado_, 0, false, this);
    if (id.isValid() && !id.isNull() && id.toInt() > 0)
        codigo = id;
}

void ListaContasFrame::edita(const QVariant& id)
{
    const QVariantMap r = carrega(id);
    const QString s = r.value(QStringLiteral("SITUACAO")).toString();
    bool trava = false;
    if (receber() && (s == ::situacao::recebida || s == ::situacao::cancelada)) {
        ui::mensagem(QStringLiteral("Conta encontra-se recebida ou cancelada. Não poderá alterar valores e datas."),
                     QStringLiteral("Atenção"), ui::Icon::Warning);
        trava = true;
    } else if (!receber() && s == ::situacao::paga) {
        ui::mensagem(QStringLiteral("Conta já foi paga. Não poderá alterar valores e datas."), QStringLiteral("Atenção"), ui::Icon::Warning);
        trava = true;
    }
    abre_cadastro_conta(lado_, id.toInt(), trava, this);
}

bool ListaContasFrame::confirmaExclusao(const QVariantMap& r)
{
    const QString s = r.value(QStringLiteral("SITUACAO")).toString();
    if (s == ::situacao::recebida || s == ::situacao::paga) {
        ui::erro(QStringLiteral("Estorne a conta para poder excluí-la!"));
        return false;
    }
    // a renegotiation's row takes the debts it holds with it: the question names them
    const QString divida = receber() ? reparcelamentos::divida_na_exclusao(DM->Database, r.value(campoId()).toInt()) : QString();
    return ui::show({QStringLiteral("Deseja excluir o registro selecionado?\n\nPlano de Conta: ") + r.value(QStringLiteral("GRUPO")).toString()
                         + QStringLiteral("\nDescrição: ") + r.value(QStringLiteral("NOMECONTA")).toString() + divida,
                     QStringLiteral("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

void ListaContasFrame::exclui(const QVariant& id)
{
    const QString recusa = listas::exclui(DM->Database, lado_, id.toInt());
    if (!recusa.isEmpty())
        ui::erro(recusa);
}

void ListaContasFrame::baixaEstorno()
{
    if (!podeBaixar() || agrupado())
        return;
    const QVariantMap r = linhaDaAcao();
    if (r.isEmpty())
        return;
    const int id = r.value(campoId()).toInt();
    const QString s = r.value(QStringLiteral("SITUACAO")).toString();
    if (s == ::situacao::aReceber || s == ::situacao::aPagar) {
        if (!abre_baixa(lado_, id, [this] { pesquisar(); }, this))
            return;
        pesquisar();
        localiza(id);
        return;
    }
    const bool quitada = s == ::situacao::recebida || s == ::situacao::paga;
    const QString pergunta = quitada ? QStringLiteral("A conta encontra-se quitada, confirma o estorno da quitação?")
                                     : QStringLiteral("A conta encontra-se cancelada, confirma o estorno do cancelamento?");
    if (ui::show({pergunta, QStringLiteral("Estorno"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    try {
        // a balance a renegotiation holds: its refusal offers the renegotiation's undo
        reparcelamentos::com_desfazer([&] {
            if (const QString recusa = listas::estorna(DM->Database, lado_, id, s); !recusa.isEmpty())
                ui::erro(recusa);
        });
    } catch (const db::Error& e) {
        mostraErro(e);
    }
    pesquisar();
    localiza(id);
}

void ListaContasFrame::baixaMultipla()
{
    if (!permitido(receber() ? direitos::FIN_REC_BAIXA : direitos::FIN_PAG_BAIXA) || agrupado())
        return;
    const std::vector<QVariantMap> marcadas = marcados();
    const QString parte = receber() ? QStringLiteral("IDCLIENTE") : QStringLiteral("IDFORNE");
    if (marcadas.empty()) {
        ui::aviso(QStringLiteral("Marque os lançamentos desejados para poder baixar."));
        return;
    }
    bool quitada = false, outraParte = false;
    for (const QVariantMap& m : marcadas) {
        quitada = quitada || m.value(QStringLiteral("SITUACAO")).toString() == (receber() ? ::situacao::recebida : ::situacao::paga);
        outraParte = outraParte || m.value(parte).toString() != marcadas.front().value(parte).toString();
    }
    if (quitada) {
        ui::aviso(receber() ? QStringLiteral("Existem lançamentos marcados que já se encontram RECEBIDOS.")
                            : QStringLiteral("Existem lançamentos marcados que já se encontram PAGOS."));
        return;
    }
    if (outraParte && ui::show({receber() ? QStringLiteral("Existem lançamentos de diferentes clientes. Deseja prosseguir?")
                                           : QStringLiteral("Existem lançamentos de diferentes fornecedores/funcionários. Deseja prosseguir?"),
                                 QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo})
                          != ui::Answer::Yes)
        return;
    std::vector<int> ids;
    for (const QVariantMap& m : marcadas)
        ids.push_back(m.value(campoId()).toInt());
    abre_baixa_multipla(lado_, ids, ids.front(), [this] { pesquisar(); }, this);
    pesquisar();
}

void ListaContasFrame::duplicar()
{
    if (!podeOutros())
        return;
    const QVariantMap r = linhaDaAcao();
    if (r.isEmpty())
        return;
    if (receber() && r.value(QStringLiteral("SITUACAO")).toString() == ::situacao::recebida) {
        ui::mensagem(QStringLiteral("Somente contas a receber podem ser duplicadas."), QStringLiteral("Atenção"), ui::Icon::Error);
        return;
    }
    const telas::Abertura* a = telas::abertura(receber() ? QStringLiteral("TDuplicarForm") : QStringLiteral("TDuplicarPForm"));
    if (!a)
        return;
    (*a)(this, r.value(campoId()));
    pesquisar();
}

void ListaContasFrame::reparcelamento()
{
    const telas::Abertura* a = telas::abertura(QStringLiteral("TReparcelamentoRecForm"));
    if (!a || !podeOutros() || !receber())
        return;
    const std::vector<QVariantMap> marcadas = marcados();
    if (marcadas.empty()) {
        ui::aviso(QStringLiteral("Marque os lançamentos desejados para poder reparcelar."));
        return;
    }
    QVariantList ids;
    bool quitada = false, outraParte = false;
    for (const QVariantMap& m : marcadas) {
        ids << m.value(campoId());
        quitada = quitada || m.value(QStringLiteral("SITUACAO")).toString() != ::situacao::aReceber;
        outraParte = outraParte || m.value(QStringLiteral("IDCLIENTE")).toString() != marcadas.front().value(QStringLiteral("IDCLIENTE")).toString();
    }
    if (quitada) {
        ui::aviso(QStringLiteral("Existem lançamentos marcados que não se encontram a receber."));
        return;
    }
    if (outraParte)
        ui::aviso(QStringLiteral("Existem lançamentos de diferentes clientes."));
    (*a)(this, ids);
    pesquisar();
}

void ListaContasFrame::lancarContratos()
{
    if (!podeOutros() || telas::executa(QStringLiteral("TFatContratosForm"), this) < 0)
        return;
    pesquisar();
}

void ListaContasFrame::contasFixas()
{
    if (!podeOutros() || telas::executa(QStringLiteral("TContasPagFixaForm"), this) < 0)
        return;
    pesquisar();
}

void ListaContasFrame::fixarConta()
{
    if (!podeOutros() || receber())
        return;
    const QVariantMap r = linhaDaAcao();
    if (r.isEmpty())
        return;
    const QString texto = QStringLiteral("Deseja fixar a conta selecionada?\n\nDescrição: ") + r.value(QStringLiteral("NOMECONTA")).toString()
                          + QStringLiteral("\nValor: ") + reais(r.value(QStringLiteral("VALOR"))) + QStringLiteral("\nDia de Vencimento: ")
                          + r.value(QStringLiteral("DATAVENCTO")).toDate().toString(QStringLiteral("dd"));
    if (ui::show({texto, QStringLiteral("Atenção"), ui::Icon::Question, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    try {
        listas::fixa_conta(DM->Database, r.value(campoId()).toInt());
    } catch (const db::Error& e) {
        mostraErro(e);
        return;
    }
    ui::mensagem(QStringLiteral("Conta fixada com sucesso!"), QStringLiteral("Sucesso"));
}

void ListaContasFrame::informacoesPedido()
{
    if (!podeOutros())
        return;
    const QVariantMap r = linhaDaAcao();
    if (r.isEmpty())
        return;
    try {
        if (!receber()) {
            const telas::Abertura* a = telas::abertura(QStringLiteral("TComprasForm"));
            const QVariant idcompra = r.value(QStringLiteral("IDCOMPRA"));
            if (idcompra.isNull() || idcompra.toInt() == 0) {
                ui::erro(QStringLiteral("O lançamento não está associado a um pedido de compra!"));
                return;
            }
            if (!listas::compra_existe(DM->Database, idcompra)) {
                ui::erro(QStringLiteral("Pedido de compra não localizado!"));
                return;
            }
            if (a)
                (*a)(this, idcompra);
            return;
        }
        const QVariant idvenda = r.value(QStringLiteral("IDVENDA"));
        const QVariant idos = r.value(QStringLiteral("IDOS"));
        if (!idvenda.isNull() && idvenda.toInt() != 0) {
            const QVariant nvenda = listas::numero_venda(DM->Database, idvenda);
            if (!nvenda.isValid()) {
                ui::erro(QStringLiteral("Pedido de venda não localizado!"));
                return;
            }
            if (const telas::Abertura* a = telas::abertura(QStringLiteral("TVendasForm")))
                (*a)(this, nvenda);
        } else if (!idos.isNull() && idos.toInt() != 0) {
            if (!listas::ordem_servico_existe(DM->Database, idos)) {
                ui::erro(QStringLiteral("Ordem de serviço não localizado!"));
                return;
            }
            if (const telas::Abertura* a = telas::abertura(QStringLiteral("TCadOSForm")))
                (*a)(this, idos);
        }
    } catch (const db::Error& e) {
        mostraErro(e);
        return;
    }
    pesquisar();
}

void ListaContasFrame::notaPromissoria()
{
    const telas::Abertura* a = telas::abertura(QStringLiteral("TNotaPromissoriaForm"));
    if (!a || !podeOutros())
        return;
    const QVariantMap r = linhaDaAcao();
    if (!r.isEmpty())
        (*a)(this, r.value(campoId()));
}

void ListaContasFrame::reciboPagamento()
{
    if (!receber() || !podeOutros())
        return;
    const QVariantMap l = linhaDaAcao();
    if (l.isEmpty())
        return;
    const QVariantMap r = carrega(l.value(campoId()));
    if (r.isEmpty()) {
        ui::erro(QStringLiteral("Registro não localizado!"));
        return;
    }
    const QString cliente = r.value(QStringLiteral("CLIENTE")).toString();
    recibo::abre_recibo({cliente.isEmpty() ? QString() : r.value(QStringLiteral("IDCLIENTE")).toString() + QStringLiteral(" - ") + cliente,
                         r.value(QStringLiteral("VALORPAG")), QString(), r.value(QStringLiteral("NOMECONTA")).toString(),
                         QStringLiteral("Parcela: ") + r.value(QStringLiteral("PARCELA")).toString()},
                        this);
}

void ListaContasFrame::duplicataMercantil()
{
    const telas::Abertura* a = telas::abertura(QStringLiteral("TDuplicataMercForm"));
    if (!a || !podeOutros())
        return;
    const QVariantMap r = linhaDaAcao();
    if (!r.isEmpty())
        (*a)(this, r.value(campoId()));
}

void ListaContasFrame::localizarCliente()
{
    if (!receber())
        return;
    ReceptorCliente receptor;
    busca_cliente(&receptor, QStringLiteral("contasrec"), this);
    texto_->setText(receptor.razao);
}
