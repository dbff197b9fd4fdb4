#include "stock/lotes/FrameLotes.h"

#include "core/DM.h"
#include "core/programa.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "stock/lotes/CadLoteForm.h"
#include "stock/lotes/HistProdLoteForm.h"
#include "stock/lotes/lotes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
std::vector<ui::Coluna> colunas()
{
    return {{QStringLiteral("NUMEROLOTE"), QStringLiteral("Número"), 120},
            {QStringLiteral("NOMELOTE"), QStringLiteral("Descrição"), 320},
            {QStringLiteral("DATAINICIO"), QStringLiteral("Data Inicio"), 90},
            {QStringLiteral("DATAFINAL"), QStringLiteral("Validade"), 90},
            {QStringLiteral("QTDEDISP"), QStringLiteral("Qtde"), 90, Qt::AlignRight | Qt::AlignVCenter, QString(), true}};
}
constexpr int kDescricao = 1;
} // namespace

TFrameLotes::TFrameLotes(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(QStringLiteral("FrameLotes"));
    setTabela(QStringLiteral("PRODUTOSLOTE"), QStringLiteral("IDPRODUTOSLOTE"));
    setCampoDescricao(QStringLiteral("NUMEROLOTE"));
    setNomePlanilha(QStringLiteral("Lotes"));
    setCriterios({QStringLiteral("por Descrição"), QStringLiteral("por Número")}, 1);
    inativos_->hide(); // lots have no status
    grade_->setOrdem(kDescricao);
    grade_->setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("LOTES"));

    comEstoque_ = new QCheckBox(QStringLiteral("Visualizar somente com estoque"), this);
    comEstoque_->setObjectName(QStringLiteral("ck_estoque"));
    filtros()->addWidget(comEstoque_);

    setExportar();
    auto* historico = ui::botao(this, QStringLiteral("bt_consulta"), QStringLiteral("Consulta de Movimentação"));
    topo()->insertWidget(topo()->count() - 1, historico);
    connect(historico, &QPushButton::clicked, this, &TFrameLotes::consultaMovimentacao);
}

db::Consulta TFrameLotes::consulta(int criterio, const QString& texto)
{
    db::Consulta c;
    c.sql = busca_lista_lotes(DM->empresa(), criterio == 0 ? CriterioLote::Descricao : CriterioLote::Numero, texto,
                              comEstoque_->isChecked(), c.parametros);
    return c;
}

void TFrameLotes::novo()
{
    abre_cadastro_lote(QVariant(), this);
}

void TFrameLotes::edita(const QVariant& id)
{
    abre_cadastro_lote(id, this);
}

bool TFrameLotes::confirmaExclusao(const QVariantMap& registro)
{
    return ui::show({QStringLiteral("Deseja excluir o registro selecionado?\r") + registro.value(QStringLiteral("NUMEROLOTE")).toString(),
                     QStringLiteral("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

void TFrameLotes::exclui(const QVariant& id)
{
    exclui_lote(DM->Database, id);
}

void TFrameLotes::consultaMovimentacao()
{
    // the remembered lot, looked up again in a fresh search
    const QVariant id = codigo;
    pesquisar();
    if (!id.isValid() || !localiza(id)) {
        ui::erro(QStringLiteral("Registro não localizado!"));
        return;
    }
    THistProdLoteForm h;
    h.nlote = linha(linhaAtual()).value(QStringLiteral("NUMEROLOTE")).toString();
    ui::execDialog(h);
}
