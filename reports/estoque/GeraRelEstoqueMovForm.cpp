/*
 * Provides two dialogs with the same movement fields: one lists the movements, the other the
 * products without any. The protected constructor builds the fields and preencheMov reads them, so
 * the second dialog only adds its status and its own orders. The first sends one query to the
 * report as it is; the second runs a further query for what moved and combines both results in
 * monta.
 */
#include "reports/estoque/GeraRelEstoqueMovForm.h"

#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "reports/estoque/RelEstoqForm.h"
#include "reports/estoque/relatorios_estoque.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// Delegates to the protected constructor, so the fields exist before the name and orders are set.
// The derived dialog calls that one directly and so never receives these orders.
TGeraRelEstoqueMovForm::TGeraRelEstoqueMovForm(QWidget* parent)
    : TGeraRelEstoqueMovForm(QStringLiteral("Relatório de Movimentação"), QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE ESTOQUE"),
                             parent)
{
    setObjectName(QStringLiteral("GeraRelEstoqueMovForm"));
    setGerarDesligadoNaPrevia(true);
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Grupo"),
                  QStringLiteral("Tipo"), QStringLiteral("Data Movimentação")},
                 5);
}

TGeraRelEstoqueMovForm::TGeraRelEstoqueMovForm(const QString& caption, const QString& titulo, QWidget* parent)
    : TGeraRelEstoqueBaseForm(caption, titulo, parent)
{
    // No brand list, so "Grupo" and "Localização" fit on row 0 and the class and code can use row
    // 1.
    listas(0, false);
    classe(1);
    codigo_ = texto(QStringLiteral("Código"), QStringLiteral("edCodigo"), 1, 1);
    auto* rotulo = new QLabel(QStringLiteral("por Data de Movimentação"), grupoFiltros);
    filtros()->addWidget(rotulo, 2, 0);
    periodo(de_, ate_, 2, 1, 3);
    tipo_ = lista(QStringLiteral("por Tipo"), {QStringLiteral("Entrada / Saída"), QStringLiteral("Entrada"), QStringLiteral("Saída")}, 0,
                  QStringLiteral("rgTipo"), 3);
}

// Works on the base filter by reference, so the filter of the dialog without movement can be
// passed too and gets its status afterwards.
void TGeraRelEstoqueMovForm::preencheMov(FiltroMovEstoque& f) const
{
    preenche(f);
    f.codigo = codigo_->text();
    f.tipo = escolha(tipo_);
    f.de = de_->date();
    f.ate = ate_->date();
}

QString TGeraRelEstoqueMovForm::subtitulo() const
{
    return subtitulo_periodo(de_->date(), ate_->date());
}

QString TGeraRelEstoqueMovForm::subtituloAberto() const
{
    return subtitulo_periodo_aberto(de_->date(), ate_->date());
}

db::Consulta TGeraRelEstoqueMovForm::consulta() const
{
    auto f = filtro<FiltroMovEstoque>();
    preencheMov(f);
    return relatorio_mov_estoque(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelEstoqueMovForm::relatorio() const
{
    auto r = std::make_unique<TRelEstoqueMovForm>();
    poe_subtitulo(*r, subtitulo());
    return r;
}

TGeraRelEstoqueSemMovForm::TGeraRelEstoqueSemMovForm(QWidget* parent)
    : TGeraRelEstoqueMovForm(QStringLiteral("Relatório de Produtos Sem Movimentação"),
                             QStringLiteral("RELATÓRIO DE PRODUTOS SEM MOVIMENTAÇÃO DE ESTOQUE"), parent)
{
    setObjectName(QStringLiteral("GeraRelEstoqueSemMovForm"));
    setGerarDesligadoNaPrevia(true);
    status_ = lista(QStringLiteral("por Status"), {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo")}, 1,
                    QStringLiteral("cbStatus"), 3, 1);
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Grupo"),
                  QStringLiteral("Localização"), QStringLiteral("Qtde Disponível"), QStringLiteral("Marca")},
                 2);
}

// Used by both consulta and monta, so the products and the movements are selected with the same
// choices.
FiltroSemMovEstoque TGeraRelEstoqueSemMovForm::filtroSemMov() const
{
    auto f = filtro<FiltroSemMovEstoque>();
    preencheMov(f);
    f.status = escolha(status_);
    return f;
}

db::Consulta TGeraRelEstoqueSemMovForm::consulta() const { return relatorio_sem_mov_estoque(filtroSemMov()); }

report::Document TGeraRelEstoqueSemMovForm::monta(TRelBaseForm& rel, db::Query& q) const
{
    if (!q.isOpen())
        q.open();
    // The filter is read again from the fields, so they must still hold what consulta saw when q
    // was built.
    const FiltroSemMovEstoque f = filtroSemMov();
    const db::Consulta movidos = movidos_sem_mov_estoque(f);
    db::Query m(DM->Database, movidos.sql);
    // The parameters have to be bound before m is opened, each under the name it has in the SQL.
    for (auto it = movidos.parametros.cbegin(); it != movidos.parametros.cend(); ++it)
        m.bind(it.key(), it.value());
    m.open();
    const QStringList colunas = q.columns();
    // Receives q itself and not its rows, so q must not be fetched beforehand. The result goes out
    // under q's columns, while m only serves to tell which products moved.
    std::vector<QVariantList> linhas = sem_movimento(f, q, m.fetchAll());
    return rel.gera(colunas, std::move(linhas));
}

std::unique_ptr<TRelBaseForm> TGeraRelEstoqueSemMovForm::relatorio() const
{
    // Borrows the current stock layout, model 1, so the query has to supply that layout's columns;
    // only the name and the subtitle differ.
    auto r = std::make_unique<TRelEstoqForm>(TRelEstoqForm::Modelo::Um);
    r->setName(QStringLiteral("Relatório de Produtos Sem Movimentação"));
    poe_subtitulo(*r, subtituloAberto());
    return r;
}
