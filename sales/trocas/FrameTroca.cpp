/*
 * Lists the company's exchanges on top of the generic list frame, which is given the table, the
 * columns and the permissions, and calls back here for the query, the deletion and the new record.
 * The period and number boxes built in the constructor become a FiltroTroca in consulta. A new
 * exchange is typed in a modal TTrocaForm, after which the search runs again. The edit button is
 * hidden and edita is empty, so a saved exchange is not opened from here.
 */
#include "sales/trocas/FrameTroca.h"

#include "core/DM.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "sales/trocas/ImpressaoTroca.h"
#include "sales/trocas/TrocaForm.h"
#include "sales/trocas/trocas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString FT(const char* t) { return QString::fromUtf8(t); }

std::vector<ui::Coluna> colunas_troca()
{
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    return {{FT("NTROCA"), FT("Nº da Troca"), 90},       {FT("NVENDA"), FT("Nº do Pedido"), 90},
            {FT("DATA"), FT("Data"), 80},                {FT("HORA"), FT("Hora"), 60},
            {FT("IDCLIENTE"), FT("Cód. Cli."), 80},      {FT("NOMECLI"), FT("Cliente"), 250},
            {FT("VENDEDOR"), FT("Vendedor"), 160},       {FT("TOTALDEV"), FT("Total Entrada"), 100, dir, {}, true},
            {FT("TOTALPEDIDO"), FT("Total Saída"), 100, dir, {}, true},
            {FT("TOTALDIF"), FT("Total Diferença"), 110, dir, {}, true}};
}

} // namespace

TFrameTroca::TFrameTroca(QWidget* parent) : ui::ListaFrame(DM->Database, colunas_troca(), parent)
{
    setObjectName(FT("FrameTroca"));
    setTabela(FT("TROCA"), FT("IDTROCA"));
    setCampoDescricao(FT("NTROCA"));
    grade_->setLayoutIni(arquivo_programa(FT("tabelas.ini")), FT("TROCAS"));
    setPermissoes(permissoes_lista({.cadastrar = Direito{"COM_TROCA_CAD"}, .excluir = Direito{"COM_TROCA_DEL"}}));
    criterio_->hide();
    texto_->hide();
    inativos_->hide();
    alterar_->hide();
    // The label has no member to reach it by, so it is found by its caption; if the caption
    // changes in the base frame, this comparison must change too.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QLatin1String("Pesquisa:"))
            l->hide();
    cadastrar_->setText(FT("Nova Troca/Devolução"));
    auto* impressao = new QPushButton(FT("Impressão"), this);
    impressao->setObjectName(FT("bt_impressao"));
    // The lambda reads codigo when a menu item is clicked, so the printout follows the row
    // selected at that time.
    impressao->setMenu(trocas::menu_impressao_troca(this, [this] { return codigo; }, true));
    topo()->addWidget(impressao);
    inicio_ = new ui::DateEdit(this);
    inicio_->setObjectName(FT("ed_inicio"));
    fim_ = new ui::DateEdit(this);
    fim_->setObjectName(FT("ed_fim"));
    ntroca_ = new QLineEdit(this);
    ntroca_->setObjectName(FT("ed_ntroca"));
    nvenda_ = new QLineEdit(this);
    nvenda_->setObjectName(FT("ed_nvenda"));
    for (auto [rotulo, w] : {std::pair<const char*, QWidget*>{"Período Inicial:", inicio_}, {"Período Final:", fim_},
                             {"por Nº da Troca:", ntroca_}, {"por Nº do Pedido:", nvenda_}}) {
        filtros()->addWidget(new QLabel(FT(rotulo), this));
        filtros()->addWidget(w);
    }
    for (QLineEdit* e : {ntroca_, nvenda_})
        connect(e, &QLineEdit::returnPressed, this, &TFrameTroca::pesquisar);
}

// Both ends start at today, which limits the search to the current day until the user widens it.
void TFrameTroca::preparaLayout()
{
    inicio_->setDate(QDate::currentDate());
    fim_->setDate(QDate::currentDate());
}

// An empty start date switches the period off, so the end date is checked only when a start is
// given.
bool TFrameTroca::confereFiltros()
{
    return inicio_->confere() && (inicio_->isEmpty() || fim_->confere());
}

db::Consulta TFrameTroca::consulta(int, const QString&)
{
    trocas::FiltroTroca f;
    f.empresa = DM->empresa();
    // Without a start the end is ignored as well: a final date typed alone leaves both filter
    // dates unset.
    if (!inicio_->isEmpty()) {
        f.inicio = inicio_->date();
        f.fim = fim_->date();
    }
    f.ntroca = ntroca_->text();
    f.nvenda = nvenda_->text();
    return trocas::consulta_trocas(f);
}

// The search is repeated however the dialog was closed, because the form stays open after a save
// and its result is not examined.
void TFrameTroca::novo()
{
    TTrocaForm f(this);
    ui::execDialog(f);
    pesquisar();
}

bool TFrameTroca::confirmaExclusao(const QVariantMap& registro)
{
    return ui::show({FT("Deseja excluir o registro selecionado?\nNº da Troca: ") + registro.value(FT("NTROCA")).toString(), FT("Excluir"),
                     ui::Icon::Question, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

void TFrameTroca::exclui(const QVariant& id) { trocas::exclui_troca(DM->Database, DM->empresa(), id); }
