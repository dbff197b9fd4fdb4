/*
 * Holds two dialogs over the shared service-order filters: one for the products of the orders, one
 * for their services, which terc_ switches between services executed and services outsourced. Each
 * constructor lays out its boxes, consulta() copies them into the matching filter type, and
 * relatorio() builds the page. The query and the page are chosen from the same control or flag, so
 * they have to change together.
 */
#include "reports/os/GeraRelOSsProdForm.h"

#include "platform/ui/Slot.h"
#include "reports/os/RelOSs2Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
QString SP(const char* s) { return QString::fromUtf8(s); }
// The positions serve as DataOS values once datas() turns them into button ids, so the order is
// fixed. Both dialogs use this list.
const QStringList kDatas{QStringLiteral("Nenhum"), QStringLiteral("Cadastro"), QStringLiteral("Prazo de Entrega"), QStringLiteral("Entrega"),
                         QString::fromUtf8("Conclusão")};
} // namespace

TGeraRelOSsProdForm::TGeraRelOSsProdForm(QWidget* parent)
    : TGeraRelOSBaseForm(SP("Relatório de Ordens de Serviço (Produtos)"), SP("RELATÓRIO DE ORDENS DE SERVIÇOS (PRODUTOS)"), parent)
{
    setObjectName(QStringLiteral("GeraRelOSsProdForm"));
    cliente_ = texto(SP("Cliente"), QStringLiteral("tx_nome_cli"), 0);
    codCliente_ = texto(SP("Cod. Cli."), QStringLiteral("tx_cod_cli"), 0, 1);
    produto_ = texto(SP("Produto"), QStringLiteral("sEdit3"), 1);
    codProduto_ = texto(SP("Cod. Produto"), QStringLiteral("sEdit4"), 1, 1);
    // The status list spans rows 0 to 3 in column 4, beside the two rows of text boxes, the dates
    // and the combo box row.
    datas(kDatas, 2, 0, 4);
    situacoes(0, 4, 4);
    auto* linha = new QHBoxLayout;
    variante_ = new QComboBox(grupoFiltros);
    variante_->setObjectName(QStringLiteral("sComboBox1"));
    variante_->addItems({SP("Lista"), SP("Agrupado")});
    custo_ = new QCheckBox(SP("Preço de Custo"), grupoFiltros);
    custo_->setObjectName(QStringLiteral("sCheckBox2"));
    custo_->setChecked(true);
    linha->addWidget(variante_);
    linha->addWidget(custo_);
    linha->addStretch();
    filtros()->addLayout(linha, 3, 0, 1, 4);
    defineOrdens({SP("Empresa"), SP("Nº da OS"), SP("Data Cadastro"), SP("Cliente"), SP("Produto")}, 1);
    // grouped pages list by order number
    connect(variante_, &QComboBox::currentIndexChanged, this, ui::slot([this](int i) {
                if (i == 1)
                    if (auto* b = findChild<QRadioButton*>(QStringLiteral("sRadioGroup2_1")))
                        b->setChecked(true);
                // Going back to the plain list frees the order buttons but leaves the order number
                // ticked, as the earlier choice is not kept.
                if (auto* g = findChild<QGroupBox*>(QStringLiteral("sRadioGroup2")))
                    g->setEnabled(i != 1);
            }));
    resize(820, 520);
}

db::Consulta TGeraRelOSsProdForm::consulta() const
{
    auto f = filtroOS<FiltroOSProd>();
    f.cliente = cliente_->text();
    f.codCliente = codCliente_->text();
    f.produto = produto_->text();
    f.codProduto = codProduto_->text();
    // relatorio() makes the same test on the combo box, so grouped rows meet the grouped page.
    f.agrupado = variante_->currentIndex() == 1;
    return relatorio_os_produtos(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelOSsProdForm::relatorio() const
{
    // The cost price choice goes to the page alone; the query is the same with or without it.
    return std::make_unique<TRelProdOS2Form>(variante_->currentIndex() == 1, custo_->isChecked());
}

// The titles are picked from the parameter because the base class is built before terc_ gets its
// value.
TGeraRelOSsServForm::TGeraRelOSsServForm(bool terceirizados, QWidget* parent)
    : TGeraRelOSBaseForm(terceirizados ? SP("Relatório de Serviços Terceirizados") : SP("Relatório de Serviços Executados"),
                         terceirizados ? SP("RELATÓRIO DE ORDENS DE SERVIÇOS (SERVIÇOS TERCEIRIZADOS)")
                                       : SP("RELATÓRIO DE ORDENS DE SERVIÇOS (SERVIÇOS)"),
                         parent),
      terc_(terceirizados)
{
    setObjectName(terceirizados ? QStringLiteral("GeraRelOSsServTercForm") : QStringLiteral("GeraRelOSsServForm"));
    codParte_ = texto(terceirizados ? SP("Fornecedor") : SP("Cliente"), QStringLiteral("tx_cod_cli"), 0);
    codParte_->setMaximumWidth(90);
    nomeParte_ = new QLineEdit(grupoFiltros);
    nomeParte_->setObjectName(QStringLiteral("tx_nome_cli"));
    // The code and the name are filled from a search and cannot be typed, so the two stay a
    // matching pair.
    for (QLineEdit* e : {codParte_, nomeParte_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    auto* localizar = new QPushButton(SP("Localizar"), grupoFiltros);
    localizar->setObjectName(QStringLiteral("btLocalizar"));
    localizar->setToolTip(SP("Localizar"));
    auto* limpar = new QPushButton(SP("Limpar"), grupoFiltros);
    limpar->setObjectName(QStringLiteral("btLimpar"));
    limpar->setToolTip(SP("Limpar"));
    for (QPushButton* b : {localizar, limpar})
        b->setAutoDefault(false);
    auto* parte = new QHBoxLayout;
    parte->addWidget(nomeParte_, 1);
    parte->addWidget(localizar);
    parte->addWidget(limpar);
    filtros()->addLayout(parte, 0, 2, 1, 2);
    // The dialog passes itself to the search, and its recebe_cliente() and recebe_fornecedor() put
    // the party found into the two boxes.
    connect(localizar, &QPushButton::clicked, this, ui::slot([this] {
                if (terc_)
                    busca_fornecedor(this, QStringLiteral("relosservterc"), this);
                else
                    busca_cliente(this, QStringLiteral("relosserv"), this);
            }));
    // As the boxes are read-only, this is how the user drops the party and lists them all again.
    connect(limpar, &QPushButton::clicked, this, ui::slot([this] {
                codParte_->clear();
                nomeParte_->clear();
            }));
    servico_ = texto(SP("Serviço"), QStringLiteral("sEdit3"), 1);
    codServico_ = texto(SP("Cod. Serviço"), QStringLiteral("sEdit4"), 1, 1);
    // Remessa and Retorno go at the end of a copy, so they get ids 5 and 6 while the shared kinds
    // keep 0 to 4. Seven kinds still fill two columns, (7 + 3) / 4 = 2, so the dates stay in the
    // same place.
    QStringList tipos = kDatas;
    if (terceirizados)
        tipos << SP("Remessa") << SP("Retorno");
    datas(tipos, 2, 0, 4);
    situacoes(0, 4, 3);
    defineOrdens({SP("Empresa"), SP("Nº da OS"), SP("Data Cadastro"), terceirizados ? SP("Fornecedor") : SP("Cliente"), SP("Serviço")}, 1);
    resize(820, 500);
}

void TGeraRelOSsServForm::recebe_cliente(const ClienteBusca& c)
{
    codParte_->setText(c.COD);
    nomeParte_->setText(c.RAZAO);
}

void TGeraRelOSsServForm::recebe_fornecedor(const QString& cod, const QString& razao)
{
    codParte_->setText(cod);
    nomeParte_->setText(razao);
}

db::Consulta TGeraRelOSsServForm::consulta() const
{
    auto f = filtroOS<FiltroOSServ>();
    f.servico = servico_->text();
    f.codServico = codServico_->text();
    // The code alone filters; the name beside it is there for the user to read. It is a supplier's
    // code when terc_ is set and a customer's otherwise, which is why the two queries are not
    // interchangeable.
    f.codParte = codParte_->text();
    return terc_ ? relatorio_os_servicos_terc(f) : relatorio_os_servicos(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelOSsServForm::relatorio() const { return std::make_unique<TRelOSsServForm>(terc_); }
