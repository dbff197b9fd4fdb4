#include "stock/lotes/LoteEntradaForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "stock/lotes/abre_lote.h"
#include "stock/lotes/CadLoteForm.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

QString titulo_entrada(const QString& descricao)
{
    return QStringLiteral("Movimentação de Estoque - Lote") + QStringLiteral(" [") + descricao + u']';
}

constexpr Qt::WindowFlags kEntradaSemFechar = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

} // namespace

TLoteEntradaForm::TLoteEntradaForm(const LinhaLote& linha, const QString& descricao, QWidget* parent)
    : ui::BuscaDialog(DM->Database, titulo_entrada(descricao), {QStringLiteral("por Descrição"), QStringLiteral("por Número")},
                      {{QStringLiteral("NUMEROLOTE"), QStringLiteral("Número"), 120},
                       {QStringLiteral("NOMELOTE"), QStringLiteral("Descrição"), 300},
                       {QStringLiteral("DATAINICIO"), QStringLiteral("Data Inicio"), 90},
                       {QStringLiteral("DATAFINAL"), QStringLiteral("Validade"), 90}},
                      parent),
      linha_(linha)
{
    setObjectName(QStringLiteral("LoteEntradaForm"));
    setWindowFlags(kEntradaSemFechar);
    setOrdem(1);
    setOrdenavel(true);
    setFicaSemEscolha(true);
    ok_->setText(QStringLiteral("Selecionar"));
    auto* cadastrar = ui::botao(this, QStringLiteral("bt_cadastrar"), QStringLiteral("Cadastrar"));
    if (auto* base = qobject_cast<QBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout()))
        base->insertWidget(1, cadastrar);
    connect(cadastrar, &QPushButton::clicked, this, [this] { abre_cadastro_lote(QVariant(), this); });
}

db::Consulta TLoteEntradaForm::consulta(int criterio, const QString& texto)
{
    db::Consulta c;
    c.sql = busca_lotes(DM->empresa(), criterio == 0 ? CriterioLote::Descricao : CriterioLote::Numero, texto, c.parametros);
    return c;
}

bool TLoteEntradaForm::entrega(const QVariantMap& l)
{
    try {
        grava_lote_entrada(DM->Database, linha_, l.value(QStringLiteral("IDPRODUTOSLOTE")));
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    gravado_ = true;
    return true;
}

void TLoteEntradaForm::closeEvent(QCloseEvent* e)
{
    if (gravado_)
        e->accept();
    else
        e->ignore();
}

void abre_lote_entrada(const LinhaLote& linha, const QString& descricao, QWidget* pai)
{
    TLoteEntradaForm d(linha, descricao, pai);
    ui::execDialog(d);
}
