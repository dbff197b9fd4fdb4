/*
 * Lists the refills of the current company and runs the actions on the selected one. Searches
 * reach the database through consulta, which joins the criterion, text and period of the base list
 * with the status combo added here. Billing, printing and the receipt check their right first and
 * then go through atual, which repeats the search and finds the row again, so they act on fresh
 * data. Editing and billing happen in their own dialogs, while deletion and the printout are left
 * to the recargas functions.
 */
#include "service_orders/recargas/FrameRecarga.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/Telas.h"
#include "core/impressos/impressos.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "finance/contasrec/DesfazReparcelamento.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/Printout.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "service_orders/recargas/CadRecargaForm.h"
#include "service_orders/recargas/LancarRecForm.h"
#include "service_orders/recargas/recargas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// IDRECARGA is not shown as a column, yet atual reads it from the row. It is there because the
// query selects all the columns of the table.
std::vector<ui::Coluna> colunas_recarga()
{
    const auto dir = Qt::AlignRight | Qt::AlignVCenter, esq = Qt::AlignLeft | Qt::AlignVCenter;
    return {{u"NRECARGA"_s, u"Nº da Recarga"_s, 95},
            {u"NCARTUCHO"_s, u"Nº do Cartucho"_s, 100},
            {u"DATACAD"_s, u"Cadastro"_s, 80},
            {u"DATAENTREGA"_s, u"Entrega"_s, 80},
            {u"MODELOIMPRESSORA"_s, u"Modelo Impressora"_s, 140},
            {u"MODELOCARTUCHO"_s, u"Modelo Cartucho"_s, 120},
            {u"PRETOCOLORIDO"_s, u"Preto/Colorido"_s, 95},
            {u"TIPODERECARGA"_s, u"Tipo da Recarga"_s, 100},
            {u"IDCLIENTE"_s, u"Cod. Cli."_s, 70},
            {u"NOMECLIENTE"_s, u"Cliente"_s, 220},
            {u"SOLICITANTE"_s, u"Solicitante"_s, 120},
            {u"SITUACAO"_s, u"Situação Atual"_s, 110, esq},
            {u"TECNICO"_s, u"Técnico"_s, 110},
            {u"VENDEDOR"_s, u"Vendedor"_s, 110},
            {u"VALOR"_s, u"Valor Total"_s, 90, dir, QString(), true}};
}

} // namespace

TFrameRecarga::TFrameRecarga(QWidget* parent) : ui::ListaFrame(DM->Database, colunas_recarga(), parent)
{
    setObjectName(u"FrameRecarga"_s);
    setTabela(u"RECARGAS"_s, u"IDRECARGA"_s);
    setCampoDescricao(u"NRECARGA"_s);
    setNomePlanilha(u"Lista de Recargas"_s);
    setGuarda(guarda_registros());
    // recargas::consulta compares plain numbers, 0 and 1 for the criterion and 1 and 2 for the
    // date type, so the texts of both lists must keep their order.
    setCriterios(recargas::criterios());
    setPeriodo(recargas::tipos_data());
    grade_->setOrdem(0);
    grade_->setLayoutIni(arquivo_programa(u"tabelas.ini"_s), u"RECARGA"_s);
    setPermissoes(permissoes_lista({.cadastrar = recargas::OS_RECA_CAD,
                                    .alterar = recargas::OS_RECA_ALT,
                                    .excluir = recargas::OS_RECA_DEL,
                                    .exportar = recargas::OS_RECA_EXP}));
    inativos_->hide();
    cadastrar_->setText(u"Nova Recarga"_s);

    faturar_ = ui::botao(this, u"bt_faturar"_s, u"Faturar"_s);
    outros_ = new QToolButton(this);
    outros_->setObjectName(u"bt_outros"_s);
    outros_->setText(u"Outros"_s);
    outros_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(outros_);
    // A disabled entry acts as the heading of the menu.
    menu->addAction(u"Outros"_s)->setEnabled(false);
    menu->addSeparator();
    imprimir_ = menu->addAction(u"Imprimir"_s, this, [this] { imprimir(); });
    imprimir_->setObjectName(u"act_imprimir"_s);
    recibo_ = menu->addAction(u"Gerar Recibo"_s, this, [this] { recibo(); });
    recibo_->setObjectName(u"act_recibo"_s);
    menu->addSeparator();
    exportarExcel_ = menu->addAction(u"Exportar em Excel"_s, this, [this] { exportar(); });
    exportarExcel_->setObjectName(u"act_exportar"_s);
    // the rights are read when the menu opens; the receipt waits for its subsystem
    connect(menu, &QMenu::aboutToShow, this, [this] {
        imprimir_->setVisible(!negado(recargas::OS_RECA_IMP));
        recibo_->setVisible(!negado(recargas::OS_RECA_RECIBO));
        recibo_->setEnabled(telas::dialogo(u"TReciboForm"_s) != nullptr);
        exportarExcel_->setVisible(!negado(recargas::OS_RECA_EXP));
    });
    outros_->setMenu(menu);
    // The new buttons go right after the delete button. If that one sits at index 2, pos starts at
    // 3, billing is inserted at 3 and the menu button at 4.
    int pos = topo()->indexOf(excluir_) + 1;
    topo()->insertWidget(pos++, faturar_);
    topo()->insertWidget(pos, outros_);
    connect(faturar_, &QPushButton::clicked, this, [this] { faturar(); });

    situacao_ = new QComboBox(this);
    situacao_->setObjectName(u"cb_situacao"_s);
    situacao_->setMinimumContentsLength(14);
    filtros()->addWidget(new QLabel(u"por Situação:"_s, this));
    filtros()->addWidget(situacao_);
    connect(texto_, &QLineEdit::returnPressed, this, [this] { pesquisar(); });
}

void TFrameRecarga::preparaLayout()
{
    // the statuses of the company, read once per company: a resize keeps the choice
    situacao_->clear();
    situacao_->addItem(u"Todos"_s);
    try {
        situacao_->addItems(recargas::lista(DM->Database, DM->empresa(), u"RCSIT"_s));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    faturar_->setEnabled(!negado(recargas::OS_RECA_FAT));
}

db::Consulta TFrameRecarga::consulta(int criterio, const QString& texto)
{
    recargas::Filtro f;
    f.empresa = DM->empresa();
    f.criterio = criterio;
    f.texto = texto;
    f.situacao = situacao_->currentIndex() > 0 ? situacao_->currentText() : QString();
    const Periodo p = periodo();
    f.tipoData = p.tipo;
    f.inicio = p.inicio;
    f.fim = p.fim;
    return recargas::consulta(f);
}

// The null id makes the editor prepare a new record. After an accepted save codigo holds the key
// of the new refill; a cancelled editor leaves codigo as it was.
void TFrameRecarga::novo()
{
    TCadRecargaForm f(QVariant(), this);
    if (ui::execDialog(f) == QDialog::Accepted)
        codigo = f.registro().id();
}

void TFrameRecarga::edita(const QVariant& id)
{
    TCadRecargaForm f(id, this);
    ui::execDialog(f);
}

bool TFrameRecarga::confirmaExclusao(const QVariantMap& r)
{
    return ui::show({u"Deseja excluir o registro selecionado?\nNúmero: "_s + r.value(u"NRECARGA"_s).toString(), u"Excluir"_s,
                     ui::Icon::Warning, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

// recargas::exclui throws when a renegotiation holds the refill's debt. The delete is therefore
// passed as a callable, so that exception surfaces inside com_desfazer first.
void TFrameRecarga::exclui(const QVariant& id)
{
    reparcelamentos::com_desfazer([&] { recargas::exclui(DM->Database, id.toInt()); });
}

// Keeps the id and not the row index across the search, since the refreshed list may have moved or
// dropped the row: a refill on row 4 can come back on row 5 after another was added. An empty
// result returns invalid without a message, while a row missing among others is reported.
QVariant TFrameRecarga::atual()
{
    const int i = linhaAtual();
    if (i < 0)
        return {};
    const QVariant id = linha(i).value(u"IDRECARGA"_s);
    codigo = id;
    pesquisar();
    if (linhas() == 0)
        return {};
    if (!localiza(id)) {
        ui::erro(u"Registro não localizado!"_s);
        return {};
    }
    // Set again after the search, so on success codigo holds this id whatever the search and the
    // positioning did to it.
    codigo = id;
    return id;
}

void TFrameRecarga::faturar()
{
    // the right is checked when the action runs, not only by the button
    if (negado(recargas::OS_RECA_FAT))
        return;
    // An invalid id means no row was selected or it is no longer in the list; there is nothing to
    // add here, as atual has already shown what it had to say.
    const QVariant id = atual();
    if (!id.isValid())
        return;
    TLancarRecForm f(id, this);
    if (ui::execDialog(f) == QDialog::Accepted) {
        // Billing changes the status and log of the refill, so the list is read again and the same
        // row is selected.
        pesquisar();
        localiza(id);
    }
}

void TFrameRecarga::imprimir()
{
    if (negado(recargas::OS_RECA_IMP))
        return;
    const QVariant id = atual();
    if (!id.isValid())
        return;
    try {
        // The content comes from the database by id, not from the grid, so the printout also has
        // columns the list does not show. The header has to be added before layout turns the
        // printout into pages.
        report::Printout p = recargas::impressao(DM->Database, DM->empresa(), id.toInt());
        impressos::poe_cabecalho(p);
        report::preview(report::layout(p), this);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TFrameRecarga::recibo()
{
    if (negado(recargas::OS_RECA_RECIBO))
        return;
    const QVariant id = atual();
    if (!id.isValid())
        return;
    // Taken after atual, so this is the refreshed row and not the one first clicked. The lambda
    // borrows r by reference and must therefore run before this method returns.
    const QVariantMap r = linha(linhaAtual());
    telas::executa(u"TReciboForm"_s, this, [&r](QDialog& d) {
        d.setProperty("pagador", r.value(u"NOMECLIENTE"_s));
        d.setProperty("valor", r.value(u"VALOR"_s));
    });
}
