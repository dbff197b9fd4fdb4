/*
 * Gathers the data of an inventory book and the product filters, and produces the inventory
 * register. The fields split in two: date, quantity basis, group and check boxes shape the query,
 * while book number, first page and closing notes go only to the report form. The date goes to
 * both. monta sorts the fetched rows in memory before the report takes them.
 */
#include "reports/estoque/GeraRelInventForm.h"

#include "core/DM.h"
#include "platform/ui/DateEdit.h"
#include "reports/estoque/RelEstoqForm.h"
#include "reports/estoque/relatorios_estoque.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TGeraRelInventForm::TGeraRelInventForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Registro de Inventário"), QStringLiteral("REGISTRO DE INVENTÁRIO"), parent)
{
    setObjectName(QStringLiteral("GeraRelInventForm"));
    semTitulo(QStringLiteral("REGISTRO DE INVENTÁRIO"));

    auto* livro = new QWidget(this);
    auto* g = new QGridLayout(livro);
    g->setContentsMargins(0, 0, 0, 0);
    // Captures livro and g by reference, which is fine because it is only called inside this
    // constructor.
    auto rotulo = [&](const QString& texto, QWidget* w, int linha, int coluna) {
        auto* l = new QLabel(texto, livro);
        l->setBuddy(w);
        g->addWidget(l, linha, coluna);
    };
    data_ = new ui::DateEdit(livro);
    data_->setObjectName(QStringLiteral("sDateEdit1"));
    rotulo(QStringLiteral("Data"), data_, 0, 0);
    g->addWidget(data_, 0, 1);
    livro_ = new QLineEdit(livro);
    livro_->setObjectName(QStringLiteral("tx_livro"));
    rotulo(QStringLiteral("Nº do Livro:"), livro_, 0, 2);
    g->addWidget(livro_, 0, 3);
    pagina_ = new QSpinBox(livro);
    pagina_->setObjectName(QStringLiteral("sSpinEdit1"));
    // Set before the value: a spin box starts with the range 0 to 99, and pages here begin at 1.
    pagina_->setRange(1, 999999);
    pagina_->setValue(1);
    rotulo(QStringLiteral("Nº Inicial da Página:"), pagina_, 1, 2);
    g->addWidget(pagina_, 1, 3);
    // Radio buttons with the same parent exclude each other, so one of the two is always on. Only
    // retroativa_ is kept as a member, since its being off means today's quantities.
    auto* hoje = new QRadioButton(QStringLiteral("Qtde baseada na data de hoje"), livro);
    hoje->setObjectName(QStringLiteral("rbHoje"));
    hoje->setChecked(true);
    retroativa_ = new QRadioButton(QStringLiteral("Qtde baseada na data retroativa"), livro);
    retroativa_->setObjectName(QStringLiteral("rbRetroativa"));
    g->addWidget(hoje, 1, 0, 1, 2);
    g->addWidget(retroativa_, 2, 0, 1, 2);
    observacoes_ = new QPlainTextEdit(livro);
    observacoes_->setObjectName(QStringLiteral("mm_obs"));
    observacoes_->setMaximumHeight(60);
    rotulo(QStringLiteral("Observações Finais:"), observacoes_, 3, 0);
    g->addWidget(observacoes_, 3, 1, 1, 3);
    g->setColumnStretch(3, 1);
    // Relies on the base dialog having a QVBoxLayout; the cast is unchecked, so another layout
    // type there would be undefined behaviour. Index 1 puts the book panel right after the
    // layout's first item.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, livro);

    // the current company's groups, whatever the company filter says
    grupo_ = lista(QStringLiteral("Grupo"), QStringList{QString()} + listas_estoque(DM->Database, DM->empresa()).grupos, 0,
                   QStringLiteral("cbGrupo"), 0);
    grupo_->setMinimumWidth(220);
    somenteComEstoque_ = new QCheckBox(QStringLiteral("Visualizar somente com qtde em estoque"), grupoFiltros);
    somenteComEstoque_->setObjectName(QStringLiteral("ckQtde"));
    filtros()->addWidget(somenteComEstoque_, 1, 0, 1, 4);
    somenteComNcm_ = new QCheckBox(QStringLiteral("Visualizar somente com NCM"), grupoFiltros);
    somenteComNcm_->setObjectName(QStringLiteral("ckNcm"));
    filtros()->addWidget(somenteComNcm_, 2, 0, 1, 4);
    filtros()->setColumnStretch(3, 1);
    resize(620, 470);
}

db::Consulta TGeraRelInventForm::consulta() const
{
    auto f = filtro<FiltroInventario>();
    // Passed as typed, even when invalid; the replacement by today's date in relatorio affects
    // only the report.
    f.data = data_->date();
    f.retroativa = retroativa_->isChecked();
    f.somenteComEstoque = somenteComEstoque_->isChecked();
    f.somenteComNcm = somenteComNcm_->isChecked();
    f.grupo = escolha(grupo_);
    return relatorio_inventario(f);
}

report::Document TGeraRelInventForm::monta(TRelBaseForm& rel, db::Query& q) const
{
    if (!q.isOpen())
        q.open();
    const QStringList colunas = q.columns();
    std::vector<QVariantList> linhas = q.fetchAll();
    // The order is made here and not taken from the query, so this must come before the rows are
    // moved into gera. The column names go along with the rows, which hold bare values.
    ordena_inventario(colunas, linhas);
    return rel.gera(colunas, std::move(linhas));
}

std::unique_ptr<TRelBaseForm> TGeraRelInventForm::relatorio() const
{
    // A blank or invalid date prints as today's. The page number is the starting one, at least 1
    // by the range of the spin box.
    return std::make_unique<TRelInvetarioForm>(TRelInvetarioForm::Opcoes{
        .data = data_->date().isValid() ? data_->date() : QDate::currentDate(),
        .livro = livro_->text(),
        .observacoes = observacoes_->toPlainText(),
        .npagina = pagina_->value()});
}
