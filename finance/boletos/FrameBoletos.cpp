#include "finance/boletos/FrameBoletos.h"

#include "core/documentos/linhas.h"
#include "core/DM.h"
#include "core/email/abre_email.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "finance/boletos/BaixaBoletoForm.h"
#include "finance/boletos/BoletoImpresso.h"
#include "finance/boletos/BoletoRetornoForm.h"
#include "finance/boletos/CadBoletoForm.h"
#include "finance/boletos/lista_boletos.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

std::vector<ui::Coluna> colunas()
{
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    return {{QStringLiteral("SITUACAO2"), QStringLiteral("Status"), 70, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("b.situacao2")},
            {QStringLiteral("IDCONTAREC"), QStringLiteral("Cód."), 60, direita, QStringLiteral("cr.idcontarec")},
            {QStringLiteral("DATACAD"), QStringLiteral("Emissão"), 80, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("cr.datacad")},
            {QStringLiteral("CLI_COD"), QStringLiteral("Cod. Cli."), 70, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("c.cod")},
            {QStringLiteral("CLI_NOME"), QStringLiteral("Cliente"), 260, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("cr.cliente")},
            {QStringLiteral("NDOC"), QStringLiteral("Nº do Documento"), 110, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("cr.ndoc")},
            {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencimento"), 80, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("cr.datavencto")},
            {QStringLiteral("TOTAL"), QStringLiteral("Valor"), 90, direita, QStringLiteral("total"), true},
            {QStringLiteral("NOSSONUMERO"), QStringLiteral("Nosso Num."), 90, direita, QStringLiteral("b.nossonumero")},
            {QStringLiteral("DATAGERA"), QStringLiteral("Gerado em"), 80, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("b.datagera")},
            {QStringLiteral("DATAREMESSA"), QStringLiteral("Data Remessa"), 90, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("b.dataremessa")},
            {QStringLiteral("HISTORICO"), QStringLiteral("Histórico"), 260, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("b.historico")}};
}
constexpr int kVencimento = 6;

boletos::Sessao sessao() { return {DM->empresa(), usuario_login()}; }

void mostra(const std::exception& e)
{
    if (auto* b = dynamic_cast<const boleto::Erro*>(&e))
        ui::erro(b->mensagem());
    else if (auto* d = dynamic_cast<const db::Error*>(&e))
        ui::erro(d->message());
    else
        ui::erro(QString::fromUtf8(e.what()));
}

} // namespace

TFrameBoletos::TFrameBoletos(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(QStringLiteral("FrameBoletos"));
    setTabela(QStringLiteral("CONTASREC"), QStringLiteral("IDCONTAREC"));
    setCampoDescricao(QStringLiteral("IDCONTAREC"));
    setNomePlanilha(QStringLiteral("Boletos"));
    setCriterios(boletos::criterios_boleto());
    grade_->setMarcavel(true);
    grade_->setOrdem(kVencimento);
    grade_->setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("BOLETOS"));
    // boletos come from billing and leave with their receivable
    cadastrar_->hide();
    excluir_->hide();
    inativos_->hide();
    alterar_->setText(QStringLiteral("Dados Boleto"));

    conta_ = new QComboBox(this);
    conta_->setObjectName(QStringLiteral("sDBLookupComboBox1"));
    conta_->setMinimumWidth(220);
    dadosConta_ = new QLabel(this);
    dadosConta_->setObjectName(QStringLiteral("lb_dados_conta"));
    auto* imprimir = ui::botao(this, QStringLiteral("bt_imprimir"), QStringLiteral("Imprimir"));
    modelo_ = new QComboBox(this);
    modelo_->setObjectName(QStringLiteral("cb_modelo"));
    modelo_->addItems(boletos::modelos_boleto());
    marcarTodos_ = ui::botao(this, QStringLiteral("bt_marcar"), QStringLiteral("Marcar Todos"));
    marcarTodos_->setCheckable(true);
    botaoOutros_ = new QToolButton(this);
    botaoOutros_->setObjectName(QStringLiteral("bt_outros"));
    botaoOutros_->setText(QStringLiteral("Outros"));
    botaoOutros_->setPopupMode(QToolButton::InstantPopup);
    outros_ = new QMenu(botaoOutros_);
    outros_->setObjectName(QStringLiteral("pmOUTROS"));
    botaoOutros_->setMenu(outros_);
    outros_->addAction(QStringLiteral("Gerar Remessa"), this, [this] { remessa(boleto::Movimento::Registro); });
    QMenu* outras = outros_->addMenu(QStringLiteral("Outras Remessas"));
    outras->addAction(QStringLiteral("Alteração de Vencimento"), this, [this] { remessa(boleto::Movimento::AlteracaoVencimento); });
    outras->addAction(QStringLiteral("Baixa de Boleto"), this, [this] { remessa(boleto::Movimento::Baixa); });
    outros_->addAction(QStringLiteral("Ler Retorno"), this, &TFrameBoletos::lerRetorno);
    outros_->addAction(QStringLiteral("Liquidar"), this, &TFrameBoletos::liquidar);
    outros_->addAction(QStringLiteral("Status (Cancelado)"), this, &TFrameBoletos::statusCancelado);
    outros_->addAction(QStringLiteral("Status (Novo)"), this, &TFrameBoletos::statusNovo);
    outros_->addAction(QStringLiteral("Enviar por E-mail"), this, &TFrameBoletos::enviarEmail);
    outros_->addAction(QStringLiteral("Salvar em PDF"), this, &TFrameBoletos::salvarPdf);
    outros_->addAction(QStringLiteral("Exportar Excel"), this, [this] { exportarPlanilha(); });

    topo()->insertWidget(0, new QLabel(QStringLiteral("Conta:"), this));
    topo()->insertWidget(1, conta_);
    topo()->insertWidget(topo()->count() - 1, imprimir);
    topo()->insertWidget(topo()->count() - 1, modelo_);
    topo()->insertWidget(topo()->count() - 1, marcarTodos_);
    topo()->insertWidget(topo()->count() - 1, botaoOutros_);

    situacao_ = new QButtonGroup(this);
    const QStringList sit = boletos::filtros_situacao();
    for (int i = 0; i < sit.size(); ++i) {
        auto* r = new QRadioButton(sit[i], this);
        r->setObjectName(QStringLiteral("rb_situacao%1").arg(i));
        r->setChecked(i == 0);
        situacao_->addButton(r, i);
        filtros()->addWidget(r);
    }
    data_ = new QComboBox(this);
    data_->setObjectName(QStringLiteral("cb_data"));
    data_->addItems(boletos::filtros_data());
    de_ = new ui::DateEdit(this);
    de_->setObjectName(QStringLiteral("ed_de"));
    ate_ = new ui::DateEdit(this);
    ate_->setObjectName(QStringLiteral("ed_ate"));
    de_->setDate(QDate::currentDate().addDays(1 - QDate::currentDate().day()));
    ate_->setDate(QDate::currentDate());
    de_->setEnabled(false);
    ate_->setEnabled(false);
    // a third row: the account's contract, the period and the footer total
    auto* linha3 = new QHBoxLayout;
    dadosConta_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    linha3->addWidget(dadosConta_, 1);
    linha3->addWidget(new QLabel(QStringLiteral("Data:"), this));
    linha3->addWidget(data_);
    linha3->addWidget(de_);
    linha3->addWidget(new QLabel(QStringLiteral("a"), this));
    linha3->addWidget(ate_);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lb_total"));
    total_->setMinimumWidth(160);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linha3->addWidget(total_);
    if (auto* v = qobject_cast<QVBoxLayout*>(layout()))
        v->insertLayout(2, linha3);
    else
        filtros()->addLayout(linha3);

    connect(conta_, &QComboBox::currentIndexChanged, this, [this] {
        contaEscolhida();
        pesquisar();
    });
    connect(situacao_, &QButtonGroup::idClicked, this, [this] { pesquisar(); });
    connect(data_, &QComboBox::currentIndexChanged, this, [this](int i) {
        de_->setEnabled(i > 0);
        ate_->setEnabled(i > 0);
    });
    connect(texto_, &QLineEdit::returnPressed, this, [this] { pesquisar(); });
    connect(marcarTodos_, &QPushButton::toggled, this, &TFrameBoletos::marcarTodos);
    connect(imprimir, &QPushButton::clicked, this, &TFrameBoletos::imprimir);
    connect(grade_->modelo(), &QAbstractItemModel::modelReset, this, &TFrameBoletos::atualizaTotal);
    connect(grade_->modelo(), &QAbstractItemModel::dataChanged, grade_->viewport(), [this] { grade_->viewport()->update(); });
}

void TFrameBoletos::preparaLayout()
{
    // once, not at every resize: the accounts, the first one chosen, a search
    const QSignalBlocker b(conta_);
    conta_->clear();
    for (const auto& [id, nome] : boletos::contas_boleto(DM->Database, DM->empresa()))
        conta_->addItem(nome, id);
    contaEscolhida();
    pesquisar();
}

int TFrameBoletos::idconta() const { return conta_->currentIndex() < 0 ? 0 : conta_->currentData().toInt(); }

void TFrameBoletos::contaEscolhida()
{
    if (idconta() == 0) {
        dadosConta_->clear();
        return;
    }
    try {
        const boletos::ContaBoleto c = boletos::le_conta(DM->Database, idconta());
        dadosConta_->setText(QStringLiteral("%1 - %2 - %3  Ag.: %4  C/C: %5  Cedente: %6  Carteira: %7  CNAB: %8")
                                 .arg(c.banco, c.cedente.nome, c.cedente.cnpjcpf, c.cedente.agencia, c.cedente.conta,
                                      c.cedente.codigoCedente, c.cedente.carteira, c.cnab));
    } catch (const std::exception& e) {
        dadosConta_->clear();
    }
}

db::Consulta TFrameBoletos::consulta(int criterio, const QString& texto)
{
    boletos::FiltroBoletos f;
    f.empresa = DM->empresa();
    f.idconta = idconta() == 0 ? -1 : idconta();
    f.situacao = situacao_->checkedId();
    f.criterio = criterio;
    f.texto = texto;
    f.data = data_->currentIndex();
    f.de = de_->date();
    f.ate = ate_->date();
    const boletos::ConsultaBoletos c = boletos::consulta_boletos(f);
    return {c.sql, c.parametros, false};
}

void TFrameBoletos::atualizaTotal()
{
    money::Centavos t;
    for (int i = 0; i < linhas(); ++i)
        t += documentos::decimal(linha(i).value(QStringLiteral("VALOR"))).centavos();
    total_->setText(QStringLiteral("Total: R$ ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(t.reais(), 'f', 2));
}

void TFrameBoletos::marcarTodos(bool marcar)
{
    for (int i = 0; i < linhas(); ++i)
        grade_->modelo()->setMarcada(i, marcar);
    grade_->viewport()->update();
}

std::vector<int> TFrameBoletos::marcadosIds() const
{
    std::vector<int> r;
    for (const QVariantMap& l : marcados())
        r.push_back(l.value(QStringLiteral("IDCONTAREC")).toInt());
    return r;
}

void TFrameBoletos::edita(const QVariant& id)
{
    TCadBoletoForm f(id.toInt(), this);
    ui::execDialog(f);
    pesquisar();
    localiza(id);
}

std::vector<boletos::BoletoMontado> TFrameBoletos::monta(const QString& semMarca)
{
    const std::vector<int> ids = marcadosIds();
    if (ids.empty()) {
        ui::mensagem(semMarca, QStringLiteral("ATENÇÃO"), ui::Icon::Warning);
        return {};
    }
    try {
        return boletos::monta_boletos(DM->Database, boletos::le_conta(DM->Database, idconta()), ids, QStringLiteral("reg"),
                                      QDateTime::currentDateTime());
    } catch (const std::exception& e) {
        mostra(e);
        return {};
    }
}

void TFrameBoletos::imprimir()
{
    const auto bs = monta(QStringLiteral("Marque o(s) boleto(s) desejados para poder imprimi-los."));
    if (bs.empty())
        return;
    const report::Document d = boletos::imprime_boletos(boletos::le_conta(DM->Database, idconta()), bs,
                                                        boletos::modelo_boleto(modelo_->currentText()), QDateTime::currentDateTime());
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    if (ui::execDialog(dlg) == QDialog::Accepted)
        d.print(printer);
}

void TFrameBoletos::salvarPdf()
{
    const auto bs = monta(QStringLiteral("Marque o(s) boleto(s) desejados para poder salvar em PDF."));
    if (bs.empty())
        return;
    const QString arquivo = arquivo_programa(QStringLiteral("arquivos/arq_boleto/Boleto.pdf"));
    QDir().mkpath(QFileInfo(arquivo).path());
    const report::Document d = boletos::imprime_boletos(boletos::le_conta(DM->Database, idconta()), bs,
                                                        boletos::modelo_boleto(modelo_->currentText()), QDateTime::currentDateTime());
    if (!d.savePdf(arquivo)) {
        ui::erro(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo));
        return;
    }
    ui::mensagem(QStringLiteral("Arquivo gerado em: ") + QDir::toNativeSeparators(arquivo), QStringLiteral("OK"));
}

void TFrameBoletos::enviarEmail()
{
    if (linhas() == 0)
        return;
    const std::vector<QVariantMap> m = marcados();
    if (m.empty()) {
        ui::mensagem(QStringLiteral("Marque o(s) boleto(s) desejados para poder enviar por e-mail."), QStringLiteral("ATENÇÃO"),
                     ui::Icon::Warning);
        return;
    }
    // one client's boletos per message: no one receives another's slips
    for (const QVariantMap& l : m)
        if (l.value(QStringLiteral("CLI_NOME")) != m.front().value(QStringLiteral("CLI_NOME"))
            || l.value(QStringLiteral("CLI_COD")) != m.front().value(QStringLiteral("CLI_COD"))) {
            ui::mensagem(QStringLiteral("Marque boletos de um só cliente para enviar por e-mail."), QStringLiteral("ATENÇÃO"),
                         ui::Icon::Warning);
            return;
        }
    // the dialog attaches the file the list writes
    const auto bs = monta(QString());
    if (bs.empty())
        return;
    const QString arquivo = arquivo_programa(QStringLiteral("arquivos/arq_boleto/Boleto.pdf"));
    QDir().mkpath(QFileInfo(arquivo).path());
    if (!boletos::imprime_boletos(boletos::le_conta(DM->Database, idconta()), bs, boletos::modelo_boleto(modelo_->currentText()),
                                  QDateTime::currentDateTime())
             .savePdf(arquivo)) {
        ui::erro(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo));
        return;
    }
    const QVariantMap& ultimo = m.back();
    EnvioEmail e;
    e.documento = {QStringLiteral("boleto"), QVariant(), QString()};
    e.email = ultimo.value(QStringLiteral("CLI_MAIL1")).toString();
    e.copia = ultimo.value(QStringLiteral("CLI_MAIL2")).toString();
    e.destinatario = ultimo.value(QStringLiteral("CLI_NOME")).toString();
    e.assunto = QStringLiteral("Boleto Bancário");
    abre_envio_email(e, this);
}

void TFrameBoletos::remessa(boleto::Movimento mov)
{
    const std::vector<int> ids = marcadosIds();
    if (ids.empty()) {
        ui::mensagem(QStringLiteral("Marque o(s) boleto(s) desejados para poder gerar a remessa."), QStringLiteral("ATENÇÃO"),
                     ui::Icon::Warning);
        return;
    }
    try {
        QString aviso;
        const QString arquivo = boletos::gera_remessa(DM->Database, idconta(), ids, mov, QDateTime::currentDateTime(), &aviso);
        ui::mensagem(QStringLiteral("Arquivo de remessa gerado com sucesso.\r") + QDir::toNativeSeparators(arquivo)
                         + (aviso.isEmpty() ? QString() : QStringLiteral("\r\r") + aviso),
                     QStringLiteral("Sucesso"));
    } catch (const std::exception& e) {
        mostra(e);
    }
    pesquisar();
}

void TFrameBoletos::lerRetorno()
{
    if (idconta() == 0)
        return;
    boletos::ContaBoleto conta;
    try {
        conta = boletos::le_conta(DM->Database, idconta());
        // an account without its assignor fields reads no file: said before one is chosen
        boleto::confere_cedente(conta.regras(), conta.cedente);
    } catch (const std::exception& e) {
        mostra(e);
        return;
    }
    if (!conta.dirRetorno.trimmed().isEmpty())
        ui::lembraPasta(QString(), QDir(conta.dirRetorno).filePath(QStringLiteral("x")));
    const QString arquivo = ui::arquivoEscolher(this);
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::erro(QStringLiteral("Não foi possível ler o arquivo ") + QDir::toNativeSeparators(arquivo));
        return;
    }
    boletos::LeituraRetorno leitura;
    try {
        leitura = boletos::le_retorno(conta, f.readAll());
    } catch (const std::exception& e) {
        mostra(e);
        return;
    }
    TBoletoRetornoForm r(conta, leitura, sessao(), this);
    ui::execDialog(r);
    pesquisar();
}

void TFrameBoletos::liquidar()
{
    const std::vector<QVariantMap> m = marcados();
    if (m.empty()) {
        ui::mensagem(QStringLiteral("Marque o(s) boleto(s) desejados para poder liquidar."), QStringLiteral("ATENÇÃO"),
                     ui::Icon::Warning);
        return;
    }
    const auto recusas = boletos::recusas_liquidacao(DM->Database, marcadosIds());
    if (!recusas.empty()) {
        QStringList t;
        for (const auto& r : recusas)
            t << QStringLiteral("%1 (%2)").arg(r.idcontarec).arg(r.motivo);
        ui::mensagem(QStringLiteral("Só boletos \"Novo\" ou \"Remessa\" de contas \"a Receber\" podem ser liquidados.\r\rCód: ")
                         + t.join(QStringLiteral(", ")),
                     QStringLiteral("ATENÇÃO"), ui::Icon::Warning);
        return;
    }
    TBaixaBoletoForm b(m, idconta(), sessao(), this);
    ui::execDialog(b);
}

void TFrameBoletos::statusCancelado()
{
    const std::vector<int> ids = marcadosIds();
    if (ids.empty()) {
        ui::mensagem(QStringLiteral("Marque o(s) boleto(s) desejados para poder cancelar."), QStringLiteral("ATENÇÃO"), ui::Icon::Warning);
        return;
    }
    QStringList t;
    for (int id : ids)
        t << QString::number(id);
    if (ui::show({QStringLiteral("Confirma o cancelamento dos boletos selecionados?\rCom isso as contas a receber pertencentes aos "
                                 "boletos serão também canceladas.\r\rCód: ")
                      + t.join(QLatin1Char(',')),
                  QStringLiteral("Cancelamento"), ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    QString motivo;
    if (!ui::textoEntrada(this, QStringLiteral("Cancelamento"), QStringLiteral("Digite o motivo do cancelamento:"), motivo))
        return;
    try {
        boletos::cancela_boletos(DM->Database, ids, motivo, QDateTime::currentDateTime());
    } catch (const std::exception& e) {
        mostra(e);
    }
    pesquisar();
}

void TFrameBoletos::statusNovo()
{
    const std::vector<int> ids = marcadosIds();
    if (ids.empty()) {
        ui::mensagem(QStringLiteral("Marque o(s) boleto(s) desejados para poder cancelar."), QStringLiteral("ATENÇÃO"), ui::Icon::Warning);
        return;
    }
    QStringList t;
    for (int id : ids)
        t << QString::number(id);
    if (ui::show({QStringLiteral("Confirma alterar o status dos boletos selecionados para NOVO?\rCom isso as contas a receber "
                                 "pertencentes aos boletos ficarão com status de \"a Receber\".\r\rCód: ")
                      + t.join(QLatin1Char(',')),
                  QStringLiteral("Alteração de Status"), ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    try {
        boletos::volta_novo(DM->Database, ids);
    } catch (const std::exception& e) {
        mostra(e);
    }
    pesquisar();
}
