#include "service_orders/faturamento/FaturarOSForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "core/documentos/ui/BlocoPlano.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/Messages.h"
#include "service_orders/faturamento/abre_faturamento.h"
#include "stock/seriais/abre_series.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using money::Centavos;

namespace {

const QString kFormato = QStringLiteral("dd/MM/yyyy");

QLineEdit* leitura(int largura = 0)
{
    auto* e = new QLineEdit;
    e->setReadOnly(true);
    if (largura)
        e->setMaximumWidth(largura);
    return e;
}

QLineEdit* dinheiro(int largura = 110)
{
    auto* e = leitura(largura);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QString percentual(const money::Decimal& p) { return p.texto(2); }

} // namespace

TFaturarOSForm::TFaturarOSForm(const QVariant& idordem, QWidget* parent) : QDialog(parent), cfg_(os::config_os())
{
    setObjectName(QStringLiteral("FaturarOSForm"));
    setWindowTitle(QStringLiteral("Faturar OS"));
    if (auto o = osfat::ordem_fat(DM->Database, idordem))
        ordem_ = *o;
    especies_ = os::descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("ES"));
    parcelas_ = osfat::parcelas_os(DM->Database, idordem);

    auto* topo = new QGridLayout;
    nordem_ = leitura(120);
    cliente_ = leitura();
    total_ = dinheiro();
    faturado_ = dinheiro();
    terceirizado_ = dinheiro();
    topo->addWidget(new QLabel(QStringLiteral("Nº da OS:")), 0, 0);
    topo->addWidget(nordem_, 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("Cliente:")), 0, 2);
    topo->addWidget(cliente_, 0, 3, 1, 3);
    topo->addWidget(new QLabel(QStringLiteral("Valor Total:")), 1, 0);
    topo->addWidget(total_, 1, 1);
    topo->addWidget(new QLabel(QStringLiteral("Total Faturado:")), 1, 2);
    topo->addWidget(faturado_, 1, 3);
    topo->addWidget(new QLabel(QStringLiteral("Total Terceirizado:")), 1, 4);
    topo->addWidget(terceirizado_, 1, 5);

    auto* termo = new QGridLayout;
    especie_ = new QComboBox;
    especie_->setObjectName(QStringLiteral("sComboBox1"));
    especie_->addItem(QString());
    especie_->addItems(especies_);
    termo_box_ = new QComboBox;
    termo_box_->setObjectName(QStringLiteral("sComboBox2"));
    codigo_ = new QLineEdit;
    codigo_->setObjectName(QStringLiteral("sEdit2"));
    codigo_->setMaximumWidth(70);
    lancar_ = new QPushButton(QStringLiteral("Lançar"));
    lancar_->setObjectName(QStringLiteral("bt_condpagto"));
    termo->addWidget(new QLabel(QStringLiteral("Forma de Pagamento:")), 0, 0);
    termo->addWidget(especie_, 1, 0);
    termo->addWidget(new QLabel(QStringLiteral("Plano de Pagamento:")), 0, 1);
    termo->addWidget(termo_box_, 1, 1);
    termo->addWidget(codigo_, 1, 2);
    termo->addWidget(lancar_, 1, 3);
    termo->setColumnStretch(0, 1);
    termo->setColumnStretch(1, 1);

    auto* ajustes = new QGridLayout;
    desconto_ = dinheiro(90);
    pdesconto_ = dinheiro(60);
    acrescimo_ = dinheiro(90);
    pacrescimo_ = dinheiro(60);
    aFaturar_ = dinheiro();
    aFaturar_->setObjectName(QStringLiteral("edTotalFaturar"));
    ajustes->addWidget(new QLabel(QStringLiteral("Desconto:")), 0, 0);
    ajustes->addWidget(desconto_, 0, 1);
    ajustes->addWidget(pdesconto_, 0, 2);
    ajustes->addWidget(new QLabel(QStringLiteral("%")), 0, 3);
    ajustes->addWidget(new QLabel(QStringLiteral("Acréscimo:")), 0, 4);
    ajustes->addWidget(acrescimo_, 0, 5);
    ajustes->addWidget(pacrescimo_, 0, 6);
    ajustes->addWidget(new QLabel(QStringLiteral("%")), 0, 7);
    ajustes->addWidget(new QLabel(QStringLiteral("Total à Faturar:")), 0, 8);
    ajustes->addWidget(aFaturar_, 0, 9);
    ajustes->setColumnStretch(10, 1);

    // the kit's typed plan; the rows are the dialog's, with their stored ids and billing dates
    plano_ = new ui::BlocoPlano;
    plano_->setObjectName(QStringLiteral("plano_fatos"));
    plano_->grade()->setObjectName(QStringLiteral("DBGrid1"));
    plano_->setLivre(true);
    plano_->setEditavel(true);
    plano_->setColunaExtra(QStringLiteral("Data Fat."));
    plano_->grade()->setColumnHidden(0, true); // the instalments carry no label
    plano_->limpa();
    plano_->grade()->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    plano_->layout()->setContentsMargins(0, 0, 0, 0);
    plano_->formas = [this] { return especies_; };
    plano_->acrescenta = [this] {
        lePlano();
        parcelas_.push_back({QString(), especie_->currentText(), QDate(), Centavos()});
        mostraParcelas();
    };
    plano_->remove = [this](int i) { removeParcela(i); };
    connect(plano_, &ui::BlocoPlano::linhasMudaram, this, &TFaturarOSForm::lePlano);
    seta_ = new QLabel(QStringLiteral("* Seta para baixo para adicionar parcela."));
    deletar_ = new QPushButton(QStringLiteral("Deletar"));
    deletar_->setObjectName(QStringLiteral("sSpeedButton1"));
    auto* pe = new QHBoxLayout;
    pe->addWidget(seta_);
    pe->addStretch();
    pe->addWidget(deletar_);

    painelTerc_ = new QWidget;
    auto* pt = new QVBoxLayout(painelTerc_);
    pt->setContentsMargins(0, 0, 0, 0);
    auto* titulo = new QLabel(QStringLiteral("Faturamento de Serviços Terceirizados"));
    titulo->setStyleSheet(QStringLiteral("font-weight: bold"));
    terc_ = new ui::GradeEditavel({{QStringLiteral("CODFORNECEDOR"), QStringLiteral("Cod. Forne."), 80, -1, false},
                                   {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 220, -1, false},
                                   {QStringLiteral("VALOR"), QStringLiteral("Valor Total"), 90, 2, false},
                                   ui::coluna_data(QStringLiteral("VENCTO"), QStringLiteral("Vencimento"), 90),
                                   {QStringLiteral("DATAFAT"), QStringLiteral("Data Fat."), 90, -1, false}});
    terc_->setObjectName(QStringLiteral("GridTerc"));
    terc_->setMaximumHeight(6 * (fontMetrics().height() + 6)); // the instalments keep the room
    terc_->aceita = [this](int i, const QString&, const QVariant&) {
        return !terc_->linha(i).value(QStringLiteral("DATAFAT")).isValid(); // billed: its due date stays
    };
    terc_->alterada = [this](int i, const QString&) {
        terceirizados_.at(size_t(i)).vencto = terc_->linha(i).value(QStringLiteral("VENCTO")).toDate();
    };
    faturarTerc_ = new QPushButton(QStringLiteral("Faturar Serviços Terceirizados"));
    faturarTerc_->setObjectName(QStringLiteral("sBitBtn2"));
    auto* bt = new QHBoxLayout;
    bt->addStretch();
    bt->addWidget(faturarTerc_);
    pt->addWidget(titulo);
    pt->addWidget(terc_);
    pt->addLayout(bt);

    gravar_ = new QPushButton(QStringLiteral("Gravar"));
    gravar_->setObjectName(QStringLiteral("sBitBtn4"));
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"));
    cancelar_->setObjectName(QStringLiteral("sBitBtn1"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gravar_);
    botoes->addWidget(cancelar_);

    auto* v = new QVBoxLayout(this);
    v->addLayout(topo);
    v->addLayout(termo);
    v->addLayout(ajustes);
    v->addWidget(plano_, 1);
    v->addLayout(pe);
    v->addWidget(painelTerc_);
    v->addLayout(botoes);

    connect(especie_, &QComboBox::currentTextChanged, this, &TFaturarOSForm::escolheEspecie);
    connect(termo_box_, qOverload<int>(&QComboBox::activated), this, &TFaturarOSForm::escolheTermo);
    connect(codigo_, &QLineEdit::returnPressed, this, [this] { digitaCodigo(codigo_->text()); });
    connect(lancar_, &QPushButton::clicked, this, &TFaturarOSForm::lancar);
    connect(deletar_, &QPushButton::clicked, this, &TFaturarOSForm::deletar);
    connect(faturarTerc_, &QPushButton::clicked, this, &TFaturarOSForm::faturarTerceirizados);
    connect(gravar_, &QPushButton::clicked, this, &TFaturarOSForm::gravar);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);

    const bool comTerc = ordem_.vltercerizado != Centavos();
    painelTerc_->setVisible(comTerc);
    resize(640, comTerc ? 593 : 443);

    nordem_->setText(ordem_.nordem);
    cliente_->setText(ordem_.nomecliente);
    mostraParcelas();
    mostraTotais();
    mostraTerceirizados();

    if (!cfg_.situacaoConcluida.isEmpty() && ordem_.situacao == cfg_.situacaoConcluida) {
        bloqueia();
        return;
    }
    // held as the editor holds it, so two terminals never invoice one order at once
    trava_ = std::make_unique<os::TravaOS>(DM->Database, ordem_.idordem);
    try {
        trava_->trava();
    } catch (const db::Error& e) {
        if (!e.isLockConflict())
            throw;
        ui::mensagem(QStringLiteral("Essa OS já se encontra em edição em outro terminal.\rO faturamento foi aberto somente para consulta."),
                     QStringLiteral("ATENÇÃO"), ui::Icon::Error);
        bloqueia();
        return;
    }
    releTravada();
}

void TFaturarOSForm::releTravada()
{
    // what another terminal committed before the lock was taken shows now; the save compares it again
    if (auto o = osfat::ordem_fat(DM->Database, ordem_.idordem))
        ordem_ = *o;
    parcelas_ = osfat::parcelas_os(DM->Database, ordem_.idordem);
    mostraParcelas();
    mostraTotais();
    if (!cfg_.situacaoConcluida.isEmpty() && ordem_.situacao == cfg_.situacaoConcluida) {
        trava_->solta();
        bloqueia();
    }
}

TFaturarOSForm::~TFaturarOSForm() = default;

void TFaturarOSForm::bloqueia()
{
    somenteLeitura_ = true;
    for (QWidget* w : std::initializer_list<QWidget*>{lancar_, deletar_, gravar_, especie_, termo_box_, codigo_, faturarTerc_})
        w->setEnabled(false);
    seta_->setVisible(false);
    plano_->setEditavel(false);
    terc_->setSomenteLeitura(true);
}

void TFaturarOSForm::mostraTotais()
{
    const osfat::Totais t = termo_ ? osfat::totais(ordem_, termo_->pdesconto, termo_->pacrescimo) : osfat::totais(ordem_);
    total_->setText(t.total.texto());
    faturado_->setText(ordem_.vlsaldo.texto());
    terceirizado_->setText(ordem_.vltercerizado.texto());
    desconto_->setText(t.desconto.texto());
    acrescimo_->setText(t.acrescimo.texto());
    pdesconto_->setText(percentual(termo_ ? termo_->pdesconto : money::Decimal()));
    pacrescimo_->setText(percentual(termo_ ? termo_->pacrescimo : money::Decimal()));
    aFaturar_->setText(t.aFaturar().texto());
}

void TFaturarOSForm::mostraParcelas()
{
    std::vector<documentos::Parcela> p;
    QStringList faturadas;
    for (const documentos::Parcela& x : parcelas_) {
        p.push_back({QString(), x.forma, x.vencto, x.valor});
        faturadas << (x.datafat.isValid() ? x.datafat.toString(kFormato) : QString());
    }
    plano_->setPlano(p, faturadas);
}

void TFaturarOSForm::lePlano()
{
    const std::vector<documentos::Parcela> p = plano_->plano();
    for (size_t i = 0; i < p.size() && i < parcelas_.size(); ++i) {
        parcelas_[i].forma = p[i].forma;
        parcelas_[i].vencto = p[i].vencto;
        parcelas_[i].valor = p[i].valor;
    }
}

void TFaturarOSForm::removeParcela(int i)
{
    if (somenteLeitura_ || i < 0 || i >= int(parcelas_.size()))
        return;
    lePlano();
    if (parcelas_[size_t(i)].datafat.isValid()) {
        ui::mensagem(QStringLiteral("Não é permitido deletar parcelas já faturadas. É necessário estornar a OS no botão OUTROS -> ESTORNAR OS."),
                     QStringLiteral("ATENÇÃO"), ui::Icon::Error);
        return;
    }
    // a laid-out row lives in the dialog only: nothing to remove from the database
    parcelas_.erase(parcelas_.begin() + i);
    mostraParcelas();
}

void TFaturarOSForm::mostraTerceirizados()
{
    terceirizados_ = osfat::terceirizados(DM->Database, ordem_);
    std::vector<QVariantMap> l;
    for (const osfat::Terceirizado& t : terceirizados_)
        l.push_back({{"CODFORNECEDOR", t.codfornecedor}, {"FORNECEDOR", t.fornecedor}, {"VALOR", t.valor.reais()},
                     {"VENCTO", t.vencto.isValid() ? QVariant(t.vencto) : QVariant()},
                     {"DATAFAT", t.datafat.isValid() ? QVariant(t.datafat) : QVariant()}});
    terc_->setLinhas(std::move(l));
}

void TFaturarOSForm::escolheEspecie(const QString& especie)
{
    termos_ = osfat::termos_da_especie(DM->Database, DM->empresa(), especie);
    termo_box_->clear();
    codigo_->clear();
    for (const osfat::TermoOS& t : termos_)
        termo_box_->addItem(t.descricao, t.id);
    termo_box_->setCurrentIndex(-1);
}

void TFaturarOSForm::escolheTermo(int indice)
{
    if (indice < 0 || indice >= int(termos_.size()))
        return;
    termo_ = termos_[size_t(indice)];
    codigo_->setText(termo_->codigo);
    mostraTotais();
}

void TFaturarOSForm::digitaCodigo(const QString& codigo)
{
    const auto t = osfat::termo_por_codigo(DM->Database, DM->empresa(), especie_->currentText(), codigo.trimmed());
    if (!t)
        return;
    for (size_t i = 0; i < termos_.size(); ++i)
        if (termos_[i].id == t->id) {
            termo_box_->setCurrentIndex(int(i));
            escolheTermo(int(i));
            return;
        }
}

void TFaturarOSForm::lancar()
{
    if (somenteLeitura_ || !termo_ || termo_box_->currentIndex() < 0)
        return;
    const osfat::Totais t = osfat::totais(ordem_, termo_->pdesconto, termo_->pacrescimo);
    lePlano();
    for (const documentos::Parcela& p : osfat::lanca(t.aFaturar(), termo_->termo, especie_->currentText(), QDate::currentDate()))
        parcelas_.push_back(p);
    mostraParcelas();
}

void TFaturarOSForm::deletar() { removeParcela(plano_->grade()->currentRow()); }

void TFaturarOSForm::faturarTerceirizados()
{
    if (somenteLeitura_)
        return;
    if (ui::show({QStringLiteral("Confirma faturamento dos serviços terceirizados no contas a pagar?"), QStringLiteral("Atenção"),
                  ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    if (!osfat::vencimentos_preenchidos(terceirizados_)) {
        ui::erro(QStringLiteral("Não foi possível realizar o faturamento dos serviços tercerizados, pois o vencimento é obrigatório."));
        return;
    }
    try {
        osfat::fatura_terceirizados(DM->Database, ordem_, terceirizados_, QDate::currentDate());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    ui::mensagem(QStringLiteral("Faturamento ocorrido com sucesso!"), QStringLiteral("Sucesso"));
    mostraTerceirizados();
}

void TFaturarOSForm::gravar()
{
    if (somenteLeitura_)
        return;
    lePlano();
    for (const documentos::Parcela& p : parcelas_)
        if (!p.vencto.isValid() && p.valor != Centavos()) {
            ui::erro(QStringLiteral("Informe o vencimento de todas as parcelas."));
            return;
        }
    if (const osfat::RecusaPlano r = osfat::confere_plano(parcelas_)) {
        ui::erro(r.texto);
        plano_->grade()->setCurrentCell(r.linha, 2);
        plano_->grade()->setFocus();
        return;
    }
    const os::Sessao s{DM->empresa(), usuario_login(), QDateTime(QDate::currentDate(), QTime::currentTime())};
    const int padrao = config::conta_padrao_fat();
    Centavos soma;
    try {
        soma = osfat::grava_parcelas(DM->Database, ordem_, parcelas_, padrao ? QVariant(padrao) : QVariant(), s, trava_.get());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    gravado_ = true;
    ordem_.vlsaldo = soma;
    mostraParcelas();
    mostraTotais();
    const osfat::Totais t = termo_ ? osfat::totais(ordem_, termo_->pdesconto, termo_->pacrescimo) : osfat::totais(ordem_);
    const bool devida = !parcelas_.empty() && osfat::conclusao_devida(t, soma);
    if (devida && cfg_.situacaoConcluida.trimmed().isEmpty()) {
        ui::aviso(osfat::sem_situacao_concluida());
        accept();
        return;
    }
    if (devida
        && ui::show({QStringLiteral("Valor total já faturado. Deseja concluir a ordem de serviço e dar baixa no estoque?"),
                     QStringLiteral("ATENÇÃO"), ui::Icon::Question, ui::Buttons::YesNo})
               == ui::Answer::Yes) {
        osfat::Conclusao c;
        try {
            c = osfat::conclui_os(DM->Database, ordem_, cfg_, s);
        } catch (const db::Error& e) {
            ui::erro(mensagem_erro_estoque(e));
            accept();
            return;
        }
        if (c.movimento)
            abre_series_saida(DM->Database, *c.movimento, c.series, this);
    }
    accept();
}

bool abre_faturamento_os(QWidget* pai, const QVariant& idordem)
{
    TFaturarOSForm f(idordem, pai);
    ui::execDialog(f);
    return f.gravado();
}
