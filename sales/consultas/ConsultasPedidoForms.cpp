#include "sales/consultas/ConsultasPedidoForms.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/config.h"
#include "core/documentos/linhas.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "sales/consultas/abre_consultas.h"
#include "sales/consultas/consultas_pedido.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString SC(const char* s) { return QString::fromUtf8(s); }

std::vector<ui::Coluna> colunas_busca()
{
    std::vector<ui::Coluna> r;
    for (const auto& [c, t, o] : {std::tuple{"NVENDA", "Código", 80}, std::tuple{"DATAVENDA", "Data", 80}, std::tuple{"IDCLIENTE", "Cód. Cli.", 80},
                                  std::tuple{"NOMECLI", "Cliente", 240}, std::tuple{"TOTALVENDA", "Total", 90}, std::tuple{"STATUS", "Status", 80}}) {
        ui::Coluna k;
        k.campo = QString::fromLatin1(c);
        k.titulo = SC(t);
        k.largura = o;
        if (k.campo == QLatin1String("TOTALVENDA")) {
            k.dinheiro = true;
            k.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        }
        r.push_back(k);
    }
    return r;
}

} // namespace

TBuscaPedidoForm::TBuscaPedidoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(SC("BuscaPedidoForm"));
    setWindowTitle(SC("Localizar Pedido de Venda"));
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    tipo_ = new QComboBox(this);
    tipo_->setObjectName(SC("cb_tipo"));
    tipo_->addItems({SC("Código"), SC("Cód. Cliente"), SC("Nome Cliente")});
    texto_ = new QLineEdit(this);
    texto_->setObjectName(SC("ed_texto"));
    texto_->setMaxLength(ui::kTextoPesquisaMax);
    auto* pesquisar = new QPushButton(SC("Pesquisar"), this);
    pesquisar->setObjectName(SC("bt_pesquisar"));
    auto* ok = new QPushButton(SC("OK"), this);
    ok->setObjectName(SC("bt_ok"));
    ok->setAutoDefault(false);
    pesquisar->setAutoDefault(false);
    porData_ = new QCheckBox(SC("por Data:"), this);
    porData_->setObjectName(SC("ck_data"));
    porData_->setChecked(true);
    data_ = new ui::DateEdit(this);
    data_->setObjectName(SC("dt_data"));
    data_->setDate(QDate::currentDate());
    topo->addWidget(new QLabel(SC("Pesquisa:"), this));
    topo->addWidget(tipo_);
    topo->addWidget(texto_, 1);
    topo->addWidget(pesquisar);
    topo->addWidget(ok);
    topo->addWidget(porData_);
    topo->addWidget(data_);
    raiz->addLayout(topo);
    grade_ = new ui::Grade(colunas_busca(), this);
    grade_->setOrdem(0);
    raiz->addWidget(grade_, 1);
    resize(760, 440);
    connect(porData_, &QCheckBox::toggled, data_, &QWidget::setEnabled);
    connect(pesquisar, &QPushButton::clicked, this, [this] { this->pesquisar(); });
    connect(ok, &QPushButton::clicked, this, [this] { this->ok(); });
    connect(texto_, &QLineEdit::returnPressed, this, [this] {
        this->pesquisar();
        grade_->setFocus();
    });
    connect(grade_, &ui::Grade::confirmada, this, [this] { this->ok(); });
    connect(grade_, &QAbstractItemView::doubleClicked, this, [this] { this->ok(); });
    connect(grade_, &ui::Grade::ordemMudou, this, [this] { this->pesquisar(); });
}

void TBuscaPedidoForm::pesquisar()
{
    QDate dia;
    if (porData_->isChecked() && !data_->isEmpty()) {
        if (!data_->confere())
            return;
        dia = data_->date();
    }
    try {
        grade_->pesquisa(DM->Database,
                         consultaspedido::busca_pedidos(DM->empresa(), consultaspedido::TipoBusca(tipo_->currentIndex()), texto_->text(), dia),
                         guarda_registros());
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TBuscaPedidoForm::ok()
{
    const int i = grade_->linhaAtual();
    if (i < 0)
        return;
    const QString n = grade_->linha(i).value(SC("NVENDA")).toString();
    if (n.isEmpty())
        return;
    if (recebe_pedido)
        recebe_pedido(n);
    accept();
}

TVendasCliInfoForm::TVendasCliInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(SC("VendasCliInfoForm"));
    setWindowTitle(SC("Informações do Cliente"));
    auto* f = new QFormLayout(this);
    const char* rotulos[] = {"Limite de crédito:", "Total a pagar:", "Saldo:", "Total a pagar (vencido):", "Quantidade:",
                             "Data de maior vencto:", "Total pagos:"};
    for (const char* r : rotulos) {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setObjectName(SC("ed_info%1").arg(campos_.size()));
        campos_.push_back(e);
        if (campos_.size() == 6) {
            dias_ = new QLineEdit(this);
            dias_->setReadOnly(true);
            dias_->setObjectName(SC("ed_dias"));
            auto* l = new QHBoxLayout;
            l->addWidget(e);
            l->addWidget(dias_);
            f->addRow(SC(r), l);
        } else {
            e->setAlignment(Qt::AlignRight);
            f->addRow(SC(r), e);
        }
    }
    resize(380, 260);
}

QLineEdit* TVendasCliInfoForm::campo(int i) const { return i == 7 ? dias_ : campos_.at(size_t(i)); }

void TVendasCliInfoForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!carregado_)
        carrega();
}

void TVendasCliInfoForm::carrega()
{
    carregado_ = true;
    consultaspedido::ResumoCredito r;
    try {
        r = consultaspedido::resumo_credito(DM->Database, DM->empresa(), codcli, QDate::currentDate());
    } catch (const db::Error& x) {
        ui::erro(x.message());
        return;
    }
    const auto m = [](money::Centavos c) { return ui::MoneyEdit::formata(c.reais()); };
    campos_[0]->setText(m(r.limite));
    campos_[1]->setText(m(r.aPagar));
    campos_[2]->setText(m(r.saldo));
    campos_[3]->setText(m(r.vencido));
    campos_[4]->setText(QString::number(r.quantidade));
    campos_[5]->setText(r.quantidade > 0 ? r.maiorVencto.toString(SC("dd/MM/yyyy")) : QString());
    dias_->setText(r.quantidade > 0 ? QString::number(r.dias) + SC(" dias") : QString());
    campos_[6]->setText(m(r.pagos));
}

THistComprasCliForm::THistComprasCliForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(SC("HistComprasCliForm"));
    setWindowTitle(SC("Histórico de Compras do Cliente"));
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QHBoxLayout;
    cod_ = new QLabel(SC("cod"), this);
    cod_->setObjectName(SC("sLabel1"));
    nome_ = new QLabel(SC("nome"), this);
    nome_->setObjectName(SC("sLabel2"));
    QFont f = nome_->font();
    f.setBold(true);
    cod_->setFont(f);
    nome_->setFont(f);
    cab->addWidget(cod_);
    cab->addWidget(nome_, 1);
    raiz->addLayout(cab);
    auto* busca = new QHBoxLayout;
    ultimos_ = new QSpinBox(this);
    ultimos_->setObjectName(SC("sp_ultimos"));
    ultimos_->setRange(1, 999999);
    ultimos_->setValue(10);
    tipo_ = new QComboBox(this);
    tipo_->setObjectName(SC("sComboBox1"));
    tipo_->addItems(consultaspedido::tipos_historico());
    tipo_->setCurrentIndex(2);
    texto_ = new QLineEdit(this);
    texto_->setObjectName(SC("sEdit1"));
    texto_->setMaxLength(ui::kTextoPesquisaMax);
    auto* pesquisar = new QPushButton(SC("Pesquisar"), this);
    pesquisar->setObjectName(SC("bt_pesquisar"));
    pesquisar->setAutoDefault(false);
    busca->addWidget(new QLabel(SC("Mostrar ultimos"), this));
    busca->addWidget(ultimos_);
    busca->addWidget(new QLabel(SC("registros."), this));
    busca->addSpacing(12);
    busca->addWidget(new QLabel(SC("Localizar:"), this));
    busca->addWidget(tipo_);
    busca->addWidget(texto_, 1);
    busca->addWidget(pesquisar);
    raiz->addLayout(busca);
    grade_ = new QTableWidget(0, 9, this);
    grade_->setObjectName(SC("grid"));
    grade_->setHorizontalHeaderLabels({SC("Nº do Pedido"), SC("Data"), SC("Forma Pagto"), SC("Cond. Pagto"), SC("Código"), SC("Descrição"), SC("Qtde."),
                                       SC("Unitário"), SC("Total")});
    ui::figuras_inteiras(grade_, {6, 7, 8});
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->verticalHeader()->hide();
    grade_->setColumnWidth(5, 240);
    raiz->addWidget(grade_, 1);
    resize(1100, 460);
    connect(pesquisar, &QPushButton::clicked, this, [this] { this->pesquisar(); });
    connect(texto_, &QLineEdit::returnPressed, this, [this] { this->pesquisar(); });
    connect(ultimos_, &QSpinBox::valueChanged, this, [this] { this->pesquisar(); });
}

void THistComprasCliForm::setCliente(const QString& cod, const QString& nome)
{
    cod_->setText(cod);
    nome_->setText(nome);
}

void THistComprasCliForm::setPesquisa(const QString& texto, int tipo)
{
    texto_->setText(texto);
    tipo_->setCurrentIndex(tipo);
}

void THistComprasCliForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (property("codcli").isValid() && !pesquisado_)
        setCliente(property("codcli").toString(), property("nome").toString());
    if (!pesquisado_)
        pesquisar();
}

void THistComprasCliForm::pesquisar()
{
    pesquisado_ = true;
    std::vector<QVariantMap> linhas;
    try {
        linhas = consultaspedido::historico(DM->Database, DM->empresa(), cod_->text(), ultimos_->value(),
                                            consultaspedido::TipoHistorico(tipo_->currentIndex()), texto_->text());
    } catch (const db::Error& x) {
        ui::erro(x.message());
        return;
    }
    const int casas = config::casas_decimais_produto();
    grade_->setRowCount(int(linhas.size()));
    for (int i = 0; i < int(linhas.size()); ++i) {
        const QVariantMap& l = linhas[size_t(i)];
        const QString t[] = {l.value(SC("NVENDA")).toString(), l.value(SC("DATAVENDA")).toDate().toString(SC("dd/MM/yyyy")),
                             l.value(SC("FORMAPAGTO")).toString(), l.value(SC("CONDPAGTO")).toString(), l.value(SC("NPROD")).toString(),
                             l.value(SC("DESCRICAO")).toString(), ui::MoneyEdit::formata(documentos::decimal(l.value(SC("QTDE"))), 2),
                             ui::MoneyEdit::formata(documentos::decimal(l.value(SC("VALORPROD"))), casas),
                             ui::MoneyEdit::formata(documentos::decimal(l.value(SC("VALORTOTAL"))), 2)};
        for (int k = 0; k < 9; ++k) {
            auto* it = new QTableWidgetItem(t[k]);
            if (k >= 6)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grade_->setItem(i, k, it);
        }
    }
}

void busca_pedido(QWidget* pai, const QString& variavel, const std::function<void(const QString&)>& recebe_pedido)
{
    TBuscaPedidoForm f(pai);
    f.variavel = variavel;
    f.recebe_pedido = recebe_pedido;
    ui::execDialog(f);
}

void abre_info_cliente(QWidget* pai, const QString& codcli)
{
    TVendasCliInfoForm f(pai);
    f.codcli = codcli;
    ui::execDialog(f);
}

void abre_historico_compras(QWidget* pai, const QString& codcli, const QString& nome, const QString& texto, int tipo)
{
    THistComprasCliForm f(pai);
    f.setCliente(codcli, nome);
    f.setPesquisa(texto, tipo);
    ui::execDialog(f);
}
