#include "sales/prevendas/FramePreVenda.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "core/usuario_funcionario.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "sales/prevendas/PreVendaForm.h"
#include "sales/prevendas/prevendas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString FP(const char* t) { return QString::fromUtf8(t); }

std::vector<ui::Coluna> colunas_prevenda()
{
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    return {{FP("CODIGO"), FP("Nº da Pré-Venda"), 100},      {FP("DATA"), FP("Data"), 80},
            {FP("HORA"), FP("Hora"), 50},                    {FP("IDCLIENTE"), FP("Cód. Cli."), 70},
            {FP("NOMECLIENTE"), FP("Cliente"), 240},         {FP("NOMEVENDEDOR"), FP("Vendedor"), 150},
            {FP("TOTALDESC"), FP("Desconto"), 90, dir, {}, true}, {FP("TOTAL"), FP("Total"), 90, dir, {}, true},
            {FP("FORMAPAGTO"), FP("Forma de Pagto"), 110},   {FP("TABELAPRECO"), FP("Tabela de Preço"), 110},
            {FP("STATUS"), FP("Status"), 80},                {FP("FICHA"), FP("Ficha"), 70}};
}

const Direito kSomenteSeus{"COM_PREVENDA_SOMENTESEUS"};

} // namespace

TFramePreVenda::TFramePreVenda(QWidget* parent) : ui::ListaFrame(DM->Database, colunas_prevenda(), parent)
{
    setObjectName(FP("FramePreVenda"));
    setTabela(FP("PREVENDA"), FP("IDPREVENDA"));
    setCampoDescricao(FP("CODIGO"));
    setGuarda(guarda_registros());
    grade_->setOrdem(0);
    grade_->setLayoutIni(arquivo_programa(FP("tabelas.ini")), FP("PREVENDAS"));
    setPermissoes(permissoes_lista(
        {.cadastrar = Direito{"COM_PREVENDA_CAD"}, .alterar = Direito{"COM_PREVENDA_CAD"}, .excluir = Direito{"COM_PREVENDA_DEL"}}));
    criterio_->hide();
    texto_->hide();
    inativos_->hide();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QLatin1String("Pesquisa:"))
            l->hide();
    cadastrar_->setText(FP("Nova Pré Venda"));
    alterar_->setText(FP("Editar"));
    inicio_ = new ui::DateEdit(this);
    inicio_->setObjectName(FP("ed_inicio"));
    fim_ = new ui::DateEdit(this);
    fim_->setObjectName(FP("ed_fim"));
    cliente_ = new QLineEdit(this);
    cliente_->setObjectName(FP("ed_cliente"));
    vendedor_ = new QComboBox(this);
    vendedor_->setObjectName(FP("cb_vendedor"));
    vendedor_->setMinimumWidth(160);
    numero_ = new QLineEdit(this);
    numero_->setObjectName(FP("ed_numero"));
    numero_->setMaximumWidth(90);
    for (auto [rotulo, w] : {std::pair<const char*, QWidget*>{"Período Inicial:", inicio_}, {"Período Final:", fim_},
                             {"por Cliente:", cliente_}, {"por Vendedor:", vendedor_}, {"por Número:", numero_}}) {
        filtros()->addWidget(new QLabel(FP(rotulo), this));
        filtros()->addWidget(w);
    }
    for (QLineEdit* e : {cliente_, numero_})
        connect(e, &QLineEdit::returnPressed, this, &TFramePreVenda::pesquisar);
}

bool TFramePreVenda::somenteSeus() const { return permitido(kSomenteSeus); }

void TFramePreVenda::preparaLayout()
{
    vendedor_->clear();
    vendedor_->addItem(QString());
    for (const auto& [nome, id] : prevendas::vendedores(DM->Database, DM->empresa()))
        vendedor_->addItem(nome, id);
    const bool seus = somenteSeus();
    vendedor_->setEnabled(!seus);
    if (seus && !usuario_funcionario().isEmpty())
        vendedor_->setCurrentIndex(std::max(0, vendedor_->findText(usuario_funcionario())));
}

bool TFramePreVenda::confereFiltros()
{
    return inicio_->confere() && (inicio_->isEmpty() || fim_->confere());
}

db::Consulta TFramePreVenda::consulta(int, const QString&)
{
    prevendas::FiltroLista f;
    f.empresa = DM->empresa();
    if (!inicio_->isEmpty()) {
        f.inicio = inicio_->date();
        f.fim = fim_->date();
    }
    // a user held to their own tickets is filtered here, whatever the list shows
    if (somenteSeus() && usuario_idfunc())
        f.idvendedor = usuario_idfunc();
    else if (vendedor_->currentIndex() > 0)
        f.idvendedor = vendedor_->currentData();
    f.cliente = cliente_->text();
    f.numero = numero_->text();
    return prevendas::consulta_lista(f);
}

void TFramePreVenda::novo()
{
    TPreVendaForm f(this, codigo);
    ui::execDialog(f);
    if (!f.prevenda().novo())
        codigo = f.prevenda().id;
    pesquisar();
}

void TFramePreVenda::edita(const QVariant& id)
{
    TPreVendaForm f(this, id);
    ui::execDialog(f);
    pesquisar();
}

bool TFramePreVenda::confirmaExclusao(const QVariantMap& registro)
{
    return ui::show({FP("Deseja excluir o registro selecionado?\nNº do Pedido: ") + registro.value(FP("CODIGO")).toString(), FP("Excluir"),
                     ui::Icon::Warning, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

void TFramePreVenda::exclui(const QVariant& id) { prevendas::exclui_prevenda(DM->Database, DM->empresa(), id); }

QColor TFramePreVenda::corLinha(const QVariantMap& l) const
{
    return l.value(FP("STATUS")).toString() == prevendas::aberto ? QColor(Qt::blue) : QColor(Qt::black);
}
