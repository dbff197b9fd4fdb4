/*
 * Builds the dialog for the two last-purchase reports and turns its fields into a query, a layout
 * and a filled document. The property "variavel" picks the report, and filtroCliVend() reads it
 * along with the fields at each call. Both consulta() and monta() take their filter from there, so
 * the SQL and the later row processing agree as long as the fields stay unchanged in between.
 */
#include "reports/clientes/GeraCliVendForm.h"

#include "reports/base/RelBaseForm.h"
#include "reports/clientes/RelCliForm.h"
#include "reports/clientes/relatorios_clientes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

TGeraCliVendForm::TGeraCliVendForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Clientes"), QStringLiteral("CLIENTES QUE COMPRARAM NOS ÚLTIMOS [x] DIAS"), parent)
{
    setObjectName(QStringLiteral("GeraCliVendForm"));
    setProperty("variavel", QStringLiteral("compram"));
    dias_ = new QSpinBox(grupoFiltros);
    dias_->setObjectName(QStringLiteral("sSpinEdit1"));
    // The window runs from today minus the days up to today: 0 means today alone, the initial 1
    // means yesterday and today.
    dias_->setRange(0, 36500);
    dias_->setValue(1);
    dias_->setMaximumWidth(90);
    auto* rotuloDias = new QLabel(QStringLiteral("Dias"), grupoFiltros);
    rotuloDias->setBuddy(dias_);
    filtros()->addWidget(rotuloDias, 0, 0);
    filtros()->addWidget(dias_, 0, 1);

    vendedor_ = vendedor(1, QStringLiteral("relclivend"), QStringLiteral("sEdit3"), QStringLiteral("sEdit4"));
    // the opener of "1.4" hides the seller by these names
    if (auto* rotulo = qobject_cast<QLabel*>(filtros()->itemAtPosition(1, 0)->widget()))
        rotulo->setObjectName(QStringLiteral("sLabel3"));

    cidade_ = texto(QStringLiteral("por Cidade"), QStringLiteral("sEdit6"), 2);
    uf_ = texto(QStringLiteral("por UF"), QStringLiteral("sEdit5"), 2, 1);
    uf_->setMaxLength(2);
    uf_->setMaximumWidth(50);
    status_ = lista(QStringLiteral("por Status"),
                    {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Bloqueado")},
                    1, QStringLiteral("cbStatus"), 3);

    // Positions must match the order clauses in relatorio_clientes_venda and the switch in
    // clientes_venda: 2, Nome, sorts by razao in both.
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Fantasia"),
                  QStringLiteral("Cidade"), QStringLiteral("UF")},
                 2);
}

db::Consulta TGeraCliVendForm::consulta() const { return relatorio_clientes_venda(filtroCliVend()); }

FiltroClientesVenda TGeraCliVendForm::filtroCliVend() const
{
    auto f = filtro<FiltroClientesVenda>();
    // Any value but "naocompram", an unset property included, selects the bought report.
    f.compraram = property("variavel").toString() != QLatin1String("naocompram");
    f.dias = dias_->value();
    f.status = escolha(status_);
    f.uf = uf_->text();
    f.cidade = cidade_->text();
    // The seller counts for the bought report alone; an id still held by the field is not passed
    // on for the other one.
    if (f.compraram)
        f.vendedor = idDe(vendedor_);
    return f;
}

std::unique_ptr<TRelBaseForm> TGeraCliVendForm::relatorio() const { return std::make_unique<TRelCliVendForm>(); }

report::Document TGeraCliVendForm::monta(TRelBaseForm& rel, db::Query& q) const
{
    // The [x] of the title becomes the number of days, so 30 gives "NOS ÚLTIMOS 30 DIAS".
    rel.setTitulo(titulo_dias(findChild<QLineEdit*>(QStringLiteral("sEdit7"))->text(), dias_->value()));
    // The rows can't be taken straight from q: for the not-bought report it is clientes_venda that
    // finds the dates, drops clients and sorts.
    std::vector<QVariantList> linhas = clientes_venda(q, filtroCliVend());
    return rel.gera(q.columns(), std::move(linhas));
}
