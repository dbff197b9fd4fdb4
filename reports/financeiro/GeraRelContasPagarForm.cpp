/*
 * Gathers the filters of the payables listing and offers the result as a query, a printed report
 * or a workbook. The constructor builds the widgets and loads accounts and cost centres from the
 * database; filtroPagar() reads the widgets anew on each call, and the three outputs all start
 * from it. The printed page is the layout shared with receivables, switched to its payables side.
 */
#include "reports/financeiro/GeraRelContasPagarForm.h"

#include "core/DM.h"
#include "platform/spreadsheet/Xlsx.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "reports/financeiro/RelContasReceberForm.h"
#include "reports/financeiro/relatorios_financeiro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TGeraRelContasPagarForm::TGeraRelContasPagarForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Contas a Pagar / Pagas"), QStringLiteral("RELATÓRIO DE CONTAS A PAGAR / PAGAS"),
                       parent)
{
    setObjectName(QStringLiteral("GeraRelContasPagarForm"));
    fornecedor_ = texto(QStringLiteral("Fornecedor / Funcionário"), QStringLiteral("sEdit4"), 0);
    documento_ = texto(QStringLiteral("Nº do Documento"), QStringLiteral("sEdit3"), 0, 1);
    // Accepts digits or nothing at all, so the field can be cleared again.
    documento_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), documento_));

    temPlano_ = new QCheckBox(QStringLiteral("Plano de Conta"), grupoFiltros);
    temPlano_->setObjectName(QStringLiteral("sCheckBox1"));
    plano_ = new QComboBox(grupoFiltros);
    plano_->setObjectName(QStringLiteral("JvDBLookupTreeViewCombo1"));
    // The user sees code and description, while the bare code travels as the item's data: an entry
    // shown as "31 - Energia" hands "31" to the filter. The label can thus change without touching
    // the filter.
    for (const auto& [codigo, descricao] : planos_despesa(DM->Database))
        plano_->addItem(codigo + QStringLiteral(" - ") + descricao, codigo);
    // Matches the unticked box at the start; from then on toggled keeps the two in step.
    plano_->setEnabled(false);
    connect(temPlano_, &QCheckBox::toggled, plano_, &QWidget::setEnabled);
    filtros()->addWidget(temPlano_, 1, 0);
    filtros()->addWidget(plano_, 1, 1);

    centroCusto_ = lista(QStringLiteral("Centro de Custo:"), QStringList{QString()} + centros_custo(DM->Database, DM->empresa()), 0,
                         QStringLiteral("sComboBox2"), 1, 1);
    // Allows a cost centre that is not listed to be typed; the filter takes the text, trimmed.
    centroCusto_->setEditable(true);

    situacao_ = lista(QStringLiteral("por Status"),
                      {QStringLiteral("Todos"), QStringLiteral("a Pagar"), QStringLiteral("Paga"), QStringLiteral("Cancelada")}, 1,
                      QStringLiteral("sRadioGroup1"), 2);
    modelo_ = lista(QStringLiteral("Modelo"), {QStringLiteral("Modelo Retrato"), QStringLiteral("Modelo Paisagem")}, 0,
                    QStringLiteral("sComboBox1"), 2, 1);
    // The positions matter, since filtroPagar() casts the index to FiltroContasPagar::Data.
    // Reordering the entries alone would filter by the wrong date.
    data_ = lista(QStringLiteral("por Data"),
                  {QStringLiteral("Nenhum"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Pagamento")}, 0,
                  QStringLiteral("sRadioGroup2"), 3);
    // Supplies the editors behind de_ and ate_, so it has to precede their first use below.
    periodo(de_, ate_, 4, 0, 4);
    de_->setDate(QDate::currentDate());
    ate_->setDate(QDate::currentDate());
    auto datas = [this] {
        const bool com = data_->currentIndex() > 0;
        de_->setEnabled(com);
        ate_->setEnabled(com);
    };
    connect(data_, &QComboBox::currentIndexChanged, this, datas);
    // Sets the starting state by hand, because the connection reacts only to a later change of
    // entry.
    datas();

    auto* planilha = new QPushButton(QStringLiteral("Exportar Planilha"), grupoFiltros);
    planilha->setObjectName(QStringLiteral("sBitBtn3"));
    connect(planilha, &QPushButton::clicked, this, &TGeraRelContasPagarForm::exporta);
    filtros()->addWidget(planilha, 5, 3);

    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Descrição"), QStringLiteral("Plano de Conta"), QStringLiteral("Data de Emissão"),
                  QStringLiteral("Data de Vencimento"), QStringLiteral("Data de Pagamento"), QStringLiteral("Forne. / Func. "),
                  QStringLiteral("Tipo do Documento"), QStringLiteral("Espécie")},
                 4);
}

// The account is passed on only while its box is ticked; otherwise the filter keeps its default.
// If no accounts were loaded, currentData() is invalid and the code becomes an empty string. The
// period is copied whatever the date choice, with f.data saying which date it refers to.
FiltroContasPagar TGeraRelContasPagarForm::filtroPagar() const
{
    auto f = filtro<FiltroContasPagar>();
    f.situacao = escolha(situacao_);
    if (temPlano_->isChecked())
        f.plano = plano_->currentData().toString();
    f.fornecedor = fornecedor_->text();
    f.documento = documento_->text();
    f.centroCusto = centroCusto_->currentText().trimmed();
    f.data = FiltroContasPagar::Data(data_->currentIndex());
    f.de = de_->date();
    f.ate = ate_->date();
    return f;
}

// Checks the companies, asks for a name, writes and then opens the workbook, each step running
// only if the one before succeeded. An empty name ends it without a message.
void TGeraRelContasPagarForm::exporta()
{
    if (!empresas()) {
        atualizaNomesEmpresas();
        return;
    }
    QString arquivo = ui::arquivoSalvar(this, QStringLiteral("Relatorio"), QStringLiteral("Excel (*.xlsx)"), QStringLiteral(".xlsx"));
    if (arquivo.isEmpty())
        return;
    arquivo = sheet::withExtension(arquivo);
    QString erro;
    try {
        // Failure arrives in two ways: a false result with its text in erro, or a db::Error thrown
        // on the way. Both are shown and both return, so the workbook is opened only after a
        // successful save.
        if (!salva_contas_pagar(DM->Database, filtroPagar(), arquivo, &erro)) {
            ui::erro(erro);
            return;
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    ui::abreArquivo(arquivo);
}

db::Consulta TGeraRelContasPagarForm::consulta() const { return relatorio_contas_pagar(filtroPagar()); }

std::unique_ptr<TRelBaseForm> TGeraRelContasPagarForm::relatorio() const
{
    // Index 1 is landscape; whatever else the index holds, including -1 for no selection, falls
    // back to portrait.
    TRelContasReceberForm rel(modelo_->currentIndex() == 1 ? TRelContasReceberForm::Modelo::Paisagem : TRelContasReceberForm::Modelo::Retrato,
                              TRelContasReceberForm::Lado::Pagar);
    rel.setSubtitulo(linha_filtro_contas_pagar(filtroPagar()));
    rel.somaTotais();
    return rel.solta();
}
