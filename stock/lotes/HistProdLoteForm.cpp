#include "stock/lotes/HistProdLoteForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Messages.h"
#include "stock/lotes/abre_lote.h"
#include "stock/lotes/lotes.h"

#include <QPushButton>
#include <QVBoxLayout>

THistProdLoteForm::THistProdLoteForm(QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Movimentação de Produtos do Lote"),
                      {QStringLiteral("Descrição Produto"), QStringLiteral("Código Produto")},
                      {{QStringLiteral("NUMEROLOTE"), QStringLiteral("Lote"), 100},
                       {QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                       {QStringLiteral("HISTORICO"), QStringLiteral("Histórico"), 150},
                       {QStringLiteral("NUMEROPEDIDO"), QStringLiteral("Nº do Pedido"), 90},
                       {QStringLiteral("NPROD"), QStringLiteral("Código"), 80},
                       {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 250},
                       {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 70, Qt::AlignRight | Qt::AlignVCenter},
                       {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 70}},
                      parent)
{
    setObjectName(QStringLiteral("HistProdLoteForm"));
    setOrdenavel(false);
    ok_->hide();
    resize(900, 440);
}

db::Consulta THistProdLoteForm::consulta(int criterio, const QString& texto)
{
    db::Consulta c;
    c.sql = historico_lotes(DM->empresa(), nlote, idmov, criterio == 0 ? CriterioHistorico::Descricao : CriterioHistorico::Codigo,
                            texto, c.parametros);
    c.ordenada = true;
    return c;
}

void abre_lotes_movimento(const QString& idmov, QWidget* pai)
{
    THistProdLoteForm f(pai);
    f.idmov = idmov;
    ui::execDialog(f);
}
