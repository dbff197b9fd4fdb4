/*
 * Builds one filter form for both the payables and the receivables listing, the side being fixed
 * at construction in lado_. The constructor lays out the widgets and loads their lists from the
 * database; filtroContas() turns the widgets' state into a filter. Query, printed report and
 * workbook take a fresh filter from it when they are asked for, so they follow what is on screen
 * at that moment. The widgets for receivables only stay null on the payables side, so code that
 * reads them has to test the pointer first.
 */
#include "reports/financeiro/GeraRelContasForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "platform/spreadsheet/Xlsx.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DecimalSpinBox.h"
#include "platform/ui/Messages.h"
#include "reports/financeiro/ArvorePlanoConta.h"
#include "reports/financeiro/RelContasReceberForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStandardItemModel>

namespace {

// The field starts disabled because the check box that governs it starts unticked; the caller
// connects the two through toggled. The range keeps the rate between 0 and 9999.99.
QDoubleSpinBox* taxa(QWidget* pai, const QString& nome)
{
    auto* t = new ui::DecimalSpinBox(pai);
    t->setObjectName(nome);
    t->setDecimals(2);
    t->setRange(0, 9999.99);
    t->setSuffix(QStringLiteral(" %"));
    t->setEnabled(false);
    return t;
}

} // namespace

// Rows 0 to 4 of the filter grid are common to both sides. Receivables then add three more rows,
// and the export button takes the row at which the counter stops.
TGeraRelContasForm::TGeraRelContasForm(LadoPlano lado, QWidget* parent)
    : TGeraRelBaseForm(lado == LadoPlano::Pagar ? QStringLiteral("Relatório de Contas a Pagar / Pagas")
                                                : QStringLiteral("Relatório de Contas a Receber / Recebidas"),
                       lado == LadoPlano::Pagar ? QStringLiteral("RELATÓRIO DE CONTAS A PAGAR / PAGAS")
                                                : QStringLiteral("RELATÓRIO DE CONTAS A RECEBER / RECEBIDAS"),
                       parent),
      lado_(lado)
{
    const bool pagar = lado == LadoPlano::Pagar;
    setObjectName(pagar ? QStringLiteral("GeraRelContasPagarForm") : QStringLiteral("GeraRelContasReceberForm"));
    pessoa_ = texto(pagar ? QStringLiteral("Fornecedor / Funcionário") : QStringLiteral("Cliente"), QStringLiteral("sEdit4"), 0);
    documento_ = texto(QStringLiteral("Nº do Documento"), QStringLiteral("sEdit3"), 0, 1);
    // Digits only, but an empty field is accepted too. The number is later read as text, so
    // leading zeros survive: "0012" stays "0012".
    documento_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), documento_));

    temPlano_ = new QCheckBox(QStringLiteral("Plano de Conta"), grupoFiltros);
    temPlano_->setObjectName(QStringLiteral("sCheckBox1"));
    plano_ = new ArvorePlanoConta(grupoFiltros);
    plano_->setObjectName(QStringLiteral("JvDBLookupTreeViewCombo1"));
    plano_->carrega(pagar ? planos_despesa(DM->Database) : planos_receita(DM->Database));
    // toggled fires on a change only, so the tree must be disabled here to agree with the box,
    // which starts unticked.
    plano_->setEnabled(false);
    connect(temPlano_, &QCheckBox::toggled, plano_, &QWidget::setEnabled);
    filtros()->addWidget(temPlano_, 1, 0);
    filtros()->addWidget(plano_, 1, 1);

    // The blank entry put before the cost centres gives the user a way back to an empty choice.
    centroCusto_ = lista(QStringLiteral("Centro de Custo:"), QStringList{QString()} + centros_custo(DM->Database, DM->empresa()), 0,
                         QStringLiteral("sComboBox2"), 1, 1);
    // Text that is not in the list may be typed, which is why filtroContas() reads the current
    // text and not the index.
    centroCusto_->setEditable(true);

    situacao_ = lista(QStringLiteral("por Status"),
                      pagar ? QStringList{QStringLiteral("Todos"), QStringLiteral("a Pagar"), QStringLiteral("Paga"), QStringLiteral("Cancelada")}
                            : QStringList{QStringLiteral("Todos"), QStringLiteral("a Receber"), QStringLiteral("Recebida"),
                                          QStringLiteral("Cancelada")},
                      1, QStringLiteral("sRadioGroup1"), 2);
    modelo_ = lista(QStringLiteral("Modelo"), {QStringLiteral("Modelo Retrato"), QStringLiteral("Modelo Paisagem")}, 0,
                    QStringLiteral("sComboBox1"), 2, 1);
    // The order of the entries is a contract: filtroContas() casts the index straight to
    // FiltroContas::Data, and index 0 switches the period off. A new date must take the same
    // position here and in the enum.
    data_ = lista(QStringLiteral("por Data"),
                  {QStringLiteral("Nenhum"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"),
                   pagar ? QStringLiteral("Pagamento") : QStringLiteral("Recebimento")},
                  0, QStringLiteral("sRadioGroup2"), 3);
    // This must run before the dates are set, since it supplies the two editors that de_ and ate_
    // point to.
    periodo(de_, ate_, 4, 0, 4, true);
    de_->setDate(QDate::currentDate());
    ate_->setDate(QDate::currentDate());
    auto datas = [this] {
        const bool com = data_->currentIndex() > 0;
        de_->setEnabled(com);
        ate_->setEnabled(com);
    };
    connect(data_, &QComboBox::currentIndexChanged, this, datas);
    // The signal reports later changes only; the direct call brings the editors in line with the
    // entry selected at the start.
    datas();

    // Counts the grid rows below the period. Payables leave it at 5; receivables use 5 for the
    // kinds, 6 for the rates and 7 for the column switches.
    int linha = 5;
    if (!pagar) {
        temEspecie_ = new QCheckBox(QStringLiteral("Espécie:"), grupoFiltros);
        temEspecie_->setObjectName(QStringLiteral("sCheckBox2"));
        especies_ = new QComboBox(grupoFiltros);
        especies_->setObjectName(QStringLiteral("JvCheckedComboBox1"));
        // A combo box holds one choice, so the multiple choice lives in the check states of this
        // model's items. The combo box is its parent and deletes it.
        auto* modelo = new QStandardItemModel(especies_);
        for (const QString& e : especies(DM->Database, DM->empresa())) {
            auto* item = new QStandardItem(e);
            // Replaces the default flags, leaving out selectable and editable: an entry can be
            // ticked but not picked as the current one.
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            // Qt draws the check box only when this role holds a value, so the unticked state has
            // to be stored explicitly.
            item->setData(Qt::Unchecked, Qt::CheckStateRole);
            modelo->appendRow(item);
        }
        especies_->setModel(modelo);
        especies_->setEnabled(false);
        connect(temEspecie_, &QCheckBox::toggled, especies_, &QWidget::setEnabled);
        filtros()->addWidget(temEspecie_, linha, 0);
        filtros()->addWidget(especies_, linha, 1);

        temJuros_ = new QCheckBox(QStringLiteral("Incluir Juros Diário"), grupoFiltros);
        temJuros_->setObjectName(QStringLiteral("sCheckBox3"));
        juros_ = taxa(grupoFiltros, QStringLiteral("tx_juros"));
        connect(temJuros_, &QCheckBox::toggled, juros_, &QWidget::setEnabled);
        temMulta_ = new QCheckBox(QStringLiteral("Incluir Multa"), grupoFiltros);
        temMulta_->setObjectName(QStringLiteral("sCheckBox4"));
        multa_ = taxa(grupoFiltros, QStringLiteral("tx_multa"));
        connect(temMulta_, &QCheckBox::toggled, multa_, &QWidget::setEnabled);
        ++linha;
        filtros()->addWidget(temJuros_, linha, 0);
        filtros()->addWidget(juros_, linha, 1);
        filtros()->addWidget(temMulta_, linha, 2);
        filtros()->addWidget(multa_, linha, 3);

        auto* habilitar = new QGroupBox(QStringLiteral("Habilitar"), grupoFiltros);
        auto* h = new QHBoxLayout(habilitar);
        mostraValor_ = new QCheckBox(QStringLiteral("Valor da Conta"), habilitar);
        mostraValor_->setObjectName(QStringLiteral("sCheckBox5"));
        // Both switches start ticked, so the amount columns are printed unless the user turns one
        // off; relatorio() reads them.
        mostraValor_->setChecked(true);
        mostraRecebido_ = new QCheckBox(QStringLiteral("Valor Recebido"), habilitar);
        mostraRecebido_->setObjectName(QStringLiteral("sCheckBox6"));
        mostraRecebido_->setChecked(true);
        h->addWidget(mostraValor_);
        h->addWidget(mostraRecebido_);
        ++linha;
        filtros()->addWidget(habilitar, linha, 0, 1, 3);
    }

    auto* planilha = new QPushButton(QStringLiteral("Exportar Planilha"), grupoFiltros);
    planilha->setObjectName(QStringLiteral("sBitBtn3"));
    // In a dialog, Enter can press an auto-default button; turned off, Enter in a filter field
    // does not start an export.
    planilha->setAutoDefault(false);
    connect(planilha, &QPushButton::clicked, this, &TGeraRelContasForm::exporta);
    // Column 3 is free on both sides: the group of column switches, in the same row for
    // receivables, spans columns 0 to 2 only.
    filtros()->addWidget(planilha, linha, 3);

    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Descrição"), QStringLiteral("Plano de Conta"), QStringLiteral("Data de Emissão"),
                  QStringLiteral("Data de Vencimento"), pagar ? QStringLiteral("Data de Pagamento") : QStringLiteral("Data de Recebimento"),
                  pagar ? QStringLiteral("Forne. / Func. ") : QStringLiteral("Cliente"), QStringLiteral("Tipo do Documento"),
                  QStringLiteral("Espécie")},
                 4);
}

void TGeraRelContasForm::showEvent(QShowEvent* e)
{
    TGeraRelBaseForm::showEvent(e);
    // The configured rates are loaded when the program shows the form. Spontaneous events come
    // from the window system, such as a restore after minimising, and would overwrite rates the
    // user has typed. juros_ is null for payables, and multa_ is created together with it, so one
    // test covers both.
    if (juros_ && !e->spontaneous()) {
        juros_->setValue(config::juros_vencto().toDouble());
        multa_->setValue(config::multa_vencto().toDouble());
    }
}

// The receivables' filter type serves both sides; for payables the kinds, interest and fine keep
// their defaults. An unticked box likewise leaves its field untouched, even if the disabled widget
// beside it still shows a value.
FiltroContasReceber TGeraRelContasForm::filtroContas() const
{
    auto f = filtro<FiltroContasReceber>();
    f.situacao = escolha(situacao_);
    if (temPlano_->isChecked())
        f.plano = plano_->codigo();
    f.pessoa = pessoa_->text();
    f.documento = documento_->text();
    f.centroCusto = centroCusto_->currentText().trimmed();
    f.data = FiltroContas::Data(data_->currentIndex());
    // The dates are copied even when "Nenhum" is chosen; f.data is what tells that they do not
    // apply.
    f.de = de_->date();
    f.ate = ate_->date();
    if (temEspecie_ && temEspecie_->isChecked()) {
        QStringList marcadas;
        // The cast holds because the constructor gave especies_ a QStandardItemModel; replacing
        // that model means changing this line too.
        const auto* modelo = static_cast<const QStandardItemModel*>(especies_->model());
        for (int i = 0; i < modelo->rowCount(); ++i)
            if (modelo->item(i)->checkState() == Qt::Checked)
                marcadas << modelo->item(i)->text();
        // Follows the order of the list: with A, B and C listed and A and C ticked, this is {A,
        // C}. With the box ticked and no kind marked, an empty list is assigned.
        f.especies = marcadas;
    }
    // value() leaves out the suffix and does not divide: a field showing 2 % passes on 2.0, not
    // 0.02.
    if (temJuros_ && temJuros_->isChecked())
        f.juros = juros_->value();
    if (temMulta_ && temMulta_->isChecked())
        f.multa = multa_->value();
    return f;
}

void TGeraRelContasForm::exporta()
{
    // Without a usable choice of companies the export stops before asking for a name, after
    // refreshing the company names.
    if (!empresas()) {
        atualizaNomesEmpresas();
        return;
    }
    QString arquivo = ui::arquivoSalvar(this, QStringLiteral("Relatorio"), QStringLiteral("Excel (*.xlsx)"), QStringLiteral(".xlsx"));
    if (arquivo.isEmpty())
        return;
    // The name is completed before writing, so the workbook saved and the one opened at the end
    // are the same.
    arquivo = sheet::withExtension(arquivo);
    try {
        const FiltroContasReceber f = filtroContas();
        // The outcome of saving goes through informaPlanilha(), and a false result returns before
        // the workbook is opened. Database errors skip this and are shown by the handler below.
        if (!ui::informaPlanilha(lado_ == LadoPlano::Pagar ? salva_contas_pagar(DM->Database, f, arquivo)
                                                           : salva_contas_receber(DM->Database, f, arquivo)))
            return;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    ui::abreArquivo(arquivo);
}

db::Consulta TGeraRelContasForm::consulta() const
{
    const FiltroContasReceber f = filtroContas();
    return lado_ == LadoPlano::Pagar ? relatorio_contas_pagar(f) : relatorio_contas_receber(f);
}

// Configures a local report and returns what solta() releases from it. The subtitle is built from
// the same filter fields as the query, so the printed description matches the rows.
std::unique_ptr<TRelBaseForm> TGeraRelContasForm::relatorio() const
{
    const bool pagar = lado_ == LadoPlano::Pagar;
    TRelContasReceberForm rel(modelo_->currentIndex() == 1 ? TRelContasReceberForm::Modelo::Paisagem : TRelContasReceberForm::Modelo::Retrato,
                              pagar ? TRelContasReceberForm::Lado::Pagar : TRelContasReceberForm::Lado::Receber);
    const FiltroContasReceber f = filtroContas();
    rel.setSubtitulo(pagar ? linha_filtro_contas_pagar(f) : linha_filtro_contas_receber(f));
    // Payables have no such switches, so the null test leaves both columns printed there.
    if (mostraValor_ && !mostraValor_->isChecked())
        rel.ocultaValor();
    if (mostraRecebido_ && !mostraRecebido_->isChecked())
        rel.ocultaRecebido();
    rel.somaTotais();
    return rel.solta();
}
