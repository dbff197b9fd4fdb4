/*
 * Fits the general list frame to the flex entries by giving it columns, its own filters and the
 * statement to run. The filters sit in widgets of this frame, so the statement is built from them
 * and not from the arguments the base passes. Dates and sellers are set up before the first
 * search. When the rows change, the chosen seller's balance is read separately, since it doesn't
 * depend on the period or order number. Entries can be added and deleted here, but not edited.
 */
#include "sales/flex/FrameVendasFlex.h"

#include "core/DM.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "sales/flex/IncluiFlexForm.h"
#include "sales/flex/flex.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString SF(const char* t) { return QString::fromUtf8(t); }

// The first name of each column must match the result of flex::consulta_flex. TOTALFLEX and
// VENDEDOR are aliases made in that statement, so renaming them there means renaming them here.
std::vector<ui::Coluna> colunas_flex()
{
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    return {{SF("NVENDA"), SF("Nº do Pedido"), 90},
            {SF("IDATACAD"), SF("Data"), 80},
            {SF("NPROD"), SF("Código"), 80},
            {SF("DESCRICAO"), SF("Descrição"), 260},
            {SF("QTDE"), SF("Qtde"), 60, dir, QString(), false, ui::kNumeroCurto},
            {SF("VALORUN"), SF("Valor"), 85, dir, QString(), true},
            {SF("VALORTOT"), SF("Valor Total"), 90, dir, QString(), true},
            {SF("VALORUNORIGI"), SF("Valor Origi."), 85, dir, QString(), true},
            {SF("VALORTOTORIGI"), SF("Valor Total Origi."), 110, dir, QString(), true},
            {SF("VALORFLEX"), SF("Valor Un. Flex"), 95, dir, QString(), true},
            {SF("TOTALFLEX"), SF("Valor Total Flex"), 105, dir, QString(), true},
            {SF("VENDEDOR"), SF("Vendedor"), 180}};
}
} // namespace

TFrameVendasFlex::TFrameVendasFlex(QWidget* parent) : ui::ListaFrame(DM->Database, colunas_flex(), parent)
{
    setObjectName(SF("FrameVendasFlex"));
    setTabela(SF("IVENDASFLEX"), SF("IDIVENDASFLEX"));
    setCampoDescricao(SF("DESCRICAO"));
    grade_->setLayoutIni(arquivo_programa(SF("tabelas.ini")), SF("VENDASFLEX"));
    // The base's own search boxes give way to the filters below, and its edit button goes because
    // edita() does nothing.
    criterio_->hide();
    texto_->hide();
    inativos_->hide();
    alterar_->hide();
    cadastrar_->setText(SF("Incluir Flex"));
    cadastrar_->setObjectName(SF("sBitBtn1"));
    excluir_->setObjectName(SF("sBitBtn3"));
    pesquisar_->setObjectName(SF("btPesq"));

    inicio_ = new ui::DateEdit(this);
    inicio_->setObjectName(SF("sDateEdit1"));
    fim_ = new ui::DateEdit(this);
    fim_->setObjectName(SF("sDateEdit2"));
    vendedor_ = new QComboBox(this);
    vendedor_->setObjectName(SF("cb_vendedor"));
    vendedor_->setMinimumWidth(200);
    numero_ = new QLineEdit(this);
    numero_->setObjectName(SF("ed_nvenda"));
    numero_->setMaximumWidth(100);
    numero_->setMaxLength(20);
    for (auto [rotulo, w] : {std::pair<const char*, QWidget*>{"Período Inicial:", inicio_}, {"Período Final:", fim_},
                             {"por Vendedor:", vendedor_}, {"por Nº do Pedido:", numero_}}) {
        filtros()->addWidget(new QLabel(SF(rotulo), this));
        filtros()->addWidget(w);
    }
    setTotais({{SF("TOTALFLEX"), SF("Total do Período:")}});
    caixaDoTotal(SF("TOTALFLEX"))->setPrefixo(SF("R$ "));
    rodape()->addWidget(new QLabel(SF("Flex Atual do Vendedor:"), this));
    // a seller's balance adds up all the seller's kept rows
    saldoEdit_ = ui::caixa_de_soma(this, SF("ed_saldo"), SF("R$ "));
    rodape()->addWidget(saldoEdit_);
}

void TFrameVendasFlex::preparaLayout()
{
    // once, on the first show: a resize no longer searches nor forgets the chosen seller
    inicio_->setDate(QDate::currentDate());
    // Both ends are today, so the first search covers a single day.
    fim_->setDate(QDate::currentDate());
    vendedor_->clear();
    // The blank entry at index 0 stands for all sellers. It is added before the query, so it is
    // there even if reading the sellers fails.
    vendedor_->addItem(QString(), 0);
    try {
        for (const flex::Vendedor& v : flex::vendedores(DM->Database, DM->empresa()))
            vendedor_->addItem(v.nome, v.id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    pesquisar();
}

bool TFrameVendasFlex::confereFiltros()
{
    // An empty start means no period at all, and then the end date isn't checked.
    return inicio_->confere() && (inicio_->isEmpty() || fim_->confere());
}

db::Consulta TFrameVendasFlex::consulta(int, const QString&)
{
    flex::Filtro f;
    f.empresa = DM->empresa();
    // Index 0, or -1 with nothing selected, becomes 0, for which consulta_flex adds no seller
    // condition.
    f.vendedor = vendedor_->currentIndex() > 0 ? vendedor_->currentData().toInt() : 0;
    // With the start left invalid the statement has no date condition, whatever the end date
    // holds.
    if (!inicio_->isEmpty()) {
        f.inicio = inicio_->date();
        f.fim = fim_->date();
    }
    // Passed as typed: consulta_flex trims it and matches the end of the number, so 45 also finds
    // 1045.
    f.numero = numero_->text();
    return flex::consulta_flex(f);
}

void TFrameVendasFlex::linhasMudaram()
{
    // Zeroed first, so that with no seller chosen, or after a failed query, the previous seller's
    // balance doesn't stay on screen.
    saldo_ = money::Centavos();
    if (vendedor_->currentIndex() > 0) {
        try {
            // This call may also write: once a seller has more than 32 balance rows, so from 33
            // on, flex folds them without changing the sum.
            saldo_ = flex::saldo_vendedor(DM->Database, DM->empresa(), vendedor_->currentData().toInt());
        } catch (const db::Error& e) {
            ui::erro(e.message());
        }
    }
    saldoEdit_->setExato(money::Decimal::de_centavos(saldo_));
}

void TFrameVendasFlex::novo()
{
    TIncluiFlexForm f(this);
    ui::execDialog(f);
}

void TFrameVendasFlex::edita(const QVariant&) {}

bool TFrameVendasFlex::confirmaExclusao(const QVariantMap&)
{
    return ui::show({SF("Confirma exclusão do registro selecionado?"), SF("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo}) == ui::Answer::Yes;
}

void TFrameVendasFlex::exclui(const QVariant& id)
{
    // The row stays in the table marked as excluded, and consulta_flex leaves such rows out.
    flex::exclui_flex(DM->Database, id);
}
