#include "finance/previsao/FramePrevCaixa.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/spreadsheet/Xlsx.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QColor kVerdeReceita(0, 128, 0), kVermelhoDespesa(Qt::red);
constexpr int kLarguraNome = 200, kLarguraValor = 90;
} // namespace

TFramePrevCaixa::TFramePrevCaixa(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FramePrevCaixa"));
    auto* caixa = new QGroupBox(QStringLiteral("Período"), this);
    caixa->setObjectName(QStringLiteral("sRadioGroup1"));
    auto* radios = new QHBoxLayout(caixa);
    periodo_ = new QButtonGroup(this);
    const QString nomes[] = {QStringLiteral("Semanal"), QStringLiteral("Semestral")};
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(nomes[i], caixa);
        r->setObjectName(QStringLiteral("rb_periodo%1").arg(i));
        r->setChecked(i == 1);
        periodo_->addButton(r, i);
        radios->addWidget(r);
    }
    atualizar_ = ui::botao(this, QStringLiteral("bt_atualizar"), QStringLiteral("Atualizar"));
    exportar_ = ui::botao(this, QStringLiteral("bt_exportar"), QStringLiteral("Exportar"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(caixa);
    topo->addWidget(atualizar_);
    topo->addWidget(exportar_);
    topo->addStretch(1);

    grade_ = new QTableWidget(this);
    grade_->setObjectName(QStringLiteral("AdvStringGrid1"));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->verticalHeader()->hide();
    grade_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grade_->horizontalHeader()->setHighlightSections(false);

    auto* v = new QVBoxLayout(this);
    v->addLayout(topo);
    v->addWidget(grade_, 1);

    connect(atualizar_, &QPushButton::clicked, this, &TFramePrevCaixa::atualizar);
    connect(exportar_, &QPushButton::clicked, this, &TFramePrevCaixa::exportar);
}

previsao::Periodo TFramePrevCaixa::periodo() const
{
    return periodo_->checkedId() == 0 ? previsao::Periodo::Semanal : previsao::Periodo::Semestral;
}

int TFramePrevCaixa::colunasValor() const { return std::max(0, grade_->columnCount() - 2); }

void TFramePrevCaixa::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!lido_) {
        lido_ = true;
        atualizar();
    }
}

void TFramePrevCaixa::atualizar()
{
    previsao::Demonstrativo d;
    try {
        d = previsao::calcula(DM->Database, DM->empresa(), periodo(), hoje());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    const int n = int(d.cabecalhos.size());
    grade_->clear();
    grade_->setColumnCount(n + 2);
    grade_->setRowCount(int(d.linhas.size()) + 2);
    QStringList titulos{QString()};
    titulos << d.cabecalhos << QStringLiteral("Grupo");
    grade_->setHorizontalHeaderLabels(titulos);
    grade_->horizontalHeader()->setMinimumHeight(periodo() == previsao::Periodo::Semanal ? 38 : 21);
    // the group column moves with the period: a column hidden before is a day now
    for (int c = 0; c <= n; ++c)
        grade_->setColumnHidden(c, false);
    grade_->setColumnHidden(n + 1, true);

    const QColor fundoFixo = palette().color(QPalette::Button);
    const auto celula = [&](int linha, int coluna, const QString& texto, const QColor& cor) {
        auto* it = new QTableWidgetItem(texto);
        if (coluna == 0)
            it->setBackground(fundoFixo);
        else
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (cor.isValid())
            it->setForeground(cor);
        grade_->setItem(linha, coluna, it);
    };
    int linha = 0;
    for (const previsao::Linha& l : d.linhas) {
        const QColor cor = l.grupo == QLatin1String("Receitas")   ? kVerdeReceita
                           : l.grupo == QLatin1String("Despesas") ? kVermelhoDespesa
                                                                  : QColor();
        celula(linha, 0, l.texto(), cor);
        for (int c = 0; c < n; ++c)
            celula(linha, c + 1, previsao::formata(l.valores[size_t(c)]), cor);
        celula(linha, n + 1, l.grupo, QColor());
        ++linha;
    }
    celula(linha++, 0, QString(), QColor()); // the empty row before the final line
    celula(linha, 0, previsao::kSaldoFinal, QColor());
    for (int c = 0; c < n; ++c)
        celula(linha, c + 1, previsao::formata(d.saldo[size_t(c)]), QColor());

    grade_->resizeColumnToContents(0);
    grade_->setColumnWidth(0, std::clamp(grade_->columnWidth(0), kLarguraNome, 2 * kLarguraNome));
    for (int c = 1; c <= n; ++c)
        grade_->setColumnWidth(c, kLarguraValor);
    grade_->resizeRowsToContents();
}

void TFramePrevCaixa::exportar()
{
    QString arquivo = ui::arquivoSalvar(this, QStringLiteral("Demonstrativo Financeiro"), QStringLiteral("Excel (*.xlsx)"),
                                        QStringLiteral(".xlsx"));
    if (arquivo.isEmpty())
        return;
    arquivo = sheet::withExtension(arquivo, QStringLiteral(".xlsx"));
    // the grid as shown: the hidden group column stays out
    const int n = colunasValor();
    std::vector<sheet::Column> colunas{{QString(), QString(), 40}};
    for (int c = 1; c <= n; ++c)
        colunas.push_back({grade_->horizontalHeaderItem(c)->text(), QString(), 18});
    std::vector<QVariantList> linhas;
    for (int r = 0; r < grade_->rowCount(); ++r) {
        QVariantList l;
        for (int c = 0; c <= n; ++c) {
            const QTableWidgetItem* it = grade_->item(r, c);
            l << (it ? it->text() : QString());
        }
        linhas.push_back(std::move(l));
    }
    if (ui::informaPlanilha(sheet::writeXlsx(arquivo, colunas, linhas)))
        ui::abreArquivo(arquivo);
}
