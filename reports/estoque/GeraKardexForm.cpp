/*
 * Collects one product code, the companies and an optional period, and turns them into the stock
 * card query and report. The product fields are filled by typing, by the look-up on Enter or by
 * the picker, which answers through recebe_produto. confere refuses incomplete input; filtroKardex
 * then reads the fields for both consulta and monta, so the balances are worked out with the same
 * filter as the query. monta passes the fetched rows through saldo_kardex before the report gets
 * them.
 */
#include "reports/estoque/GeraKardexForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Slot.h"
#include "reports/estoque/RelEstoqForm.h"
#include "reports/estoque/relatorios_estoque.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TGeraKardexForm::TGeraKardexForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Kardex"), QStringLiteral("RELATÓRIO KARDEX"), parent)
{
    setObjectName(QStringLiteral("GeraKardexForm"));
    setTravaEmpresa(false);
    setGerarDesligadoNaPrevia(true);
    codigo_ = texto(QStringLiteral("Produto"), QStringLiteral("sEdit3"), 0);
    codigo_->setMaximumWidth(120);
    descricao_ = new QLineEdit(grupoFiltros);
    descricao_->setObjectName(QStringLiteral("sEdit4"));
    filtros()->addWidget(descricao_, 0, 2, 1, 2);
    auto* localiza = new QPushButton(QStringLiteral("Localizar"), grupoFiltros);
    localiza->setObjectName(QStringLiteral("btLocalizar"));
    localiza->setAutoDefault(false);
    filtros()->addWidget(localiza, 0, 4);
    porData_ = new QCheckBox(QStringLiteral("por Data de Movimentação"), grupoFiltros);
    porData_->setObjectName(QStringLiteral("ckData"));
    filtros()->addWidget(porData_, 1, 0, 1, 2);
    // No other line assigns de_ and ate_, so periodo has to run before they are disabled.
    periodo(de_, ate_, 1, 2, 3);
    de_->setEnabled(false);
    ate_->setEnabled(false);
    connect(porData_, &QCheckBox::toggled, this, [this](bool ligado) {
        de_->setEnabled(ligado);
        ate_->setEnabled(ligado);
    });
    connect(codigo_, &QLineEdit::returnPressed, this, ui::slot([this] { localizaCodigo(); }));
    connect(localiza, &QPushButton::clicked, this, ui::slot([this] { localizar(); }));
}

void TGeraKardexForm::localizaCodigo()
{
    if (codigo_->text().isEmpty())
        return;
    // No value or several companies is refused, because the look-up takes a single one. An empty
    // list passes and falls back to the current company, though confere refuses it for the report.
    const auto ids = empresas();
    if (!ids || ids->size() > 1) {
        ui::aviso(QStringLiteral("Para localizar o produto informe uma só empresa."));
        return;
    }
    // Cleared before the search, so a code that is not found or a database error does not leave
    // the previous product's description beside the new code.
    descricao_->clear();
    try {
        if (const auto p = produto_kardex(DM->Database, ids->isEmpty() ? DM->empresa() : ids->front(), codigo_->text())) {
            // The short text typed gives way to the full code: 45 becomes the found code that ends
            // in 45.
            codigo_->setText(p->first);
            descricao_->setText(p->second);
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TGeraKardexForm::localizar()
{
    TBuscaProdForm busca(this);
    busca.origem = QStringLiteral("kardex");
    busca.setReceptor(this);
    busca.exec();
}

void TGeraKardexForm::recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm&)
{
    codigo_->setText(p.nprod);
    descricao_->setText(p.descricao);
}

bool TGeraKardexForm::confere()
{
    if (!empresas() || empresas()->isEmpty()) {
        ui::mensagem(QStringLiteral("Campo \"Empresa\" de preenchimento obrigatório!"), QStringLiteral("Atenção"), ui::Icon::Warning);
        return false;
    }
    if (codigo_->text().isEmpty()) {
        ui::mensagem(QStringLiteral("Campo \"Produto\" de preenchimento obrigatório!"), QStringLiteral("Atenção"), ui::Icon::Warning);
        return false;
    }
    // the balances run from the first movement ever, whatever the period
    return !porData_->isChecked() || periodoEmOrdem(de_->date(), ate_->date());
}

FiltroKardex TGeraKardexForm::filtroKardex() const
{
    // With the box unticked the period keeps what filtro gave it. The date fields may still hold
    // values while disabled, so porData_ decides, not the dates.
    auto f = filtro<FiltroKardex>();
    f.codigo = codigo_->text();
    if (porData_->isChecked()) {
        f.de = de_->date();
        f.ate = ate_->date();
    }
    return f;
}

db::Consulta TGeraKardexForm::consulta() const { return relatorio_kardex(filtroKardex()); }

report::Document TGeraKardexForm::monta(TRelBaseForm& rel, db::Query& q) const
{
    if (!q.isOpen())
        q.open();
    QStringList colunas = q.columns();
    std::vector<QVariantList> linhas = q.fetchAll();
    // Has to come before gera, which takes the rows by move and leaves nothing here to work on.
    saldo_kardex(filtroKardex(), colunas, linhas);
    return rel.gera(colunas, std::move(linhas));
}

std::unique_ptr<TRelBaseForm> TGeraKardexForm::relatorio() const
{
    auto r = std::make_unique<TRelKardexForm>(codigo_->text() + QStringLiteral(" - ") + descricao_->text());
    if (porData_->isChecked())
        poe_subtitulo(*r, subtitulo_periodo_aberto(de_->date(), ate_->date()));
    return r;
}
