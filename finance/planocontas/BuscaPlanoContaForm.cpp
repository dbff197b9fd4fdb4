#include "finance/planocontas/BuscaPlanoContaForm.h"

#include "core/DM.h"
#include "finance/planocontas/planocontas.h"
#include "platform/ui/Messages.h"

TBuscaPlanoContaForm::TBuscaPlanoContaForm(RecebePlanoConta* receptor, QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Plano de Conta"), {},
                      {{QStringLiteral("DESCRICAO"), QStringLiteral("Plano de Conta"), 420}}, parent),
      receptor_(receptor)
{
    setObjectName(QStringLiteral("BuscaPlanoContaForm"));
    setOrdenavel(false);
}

db::Consulta TBuscaPlanoContaForm::consulta(int, const QString& texto)
{
    // not size-guarded: the chart is short
    db::Consulta c;
    c.sql = sql_busca_planos(tipo, texto, c.parametros);
    return c;
}

bool TBuscaPlanoContaForm::entrega(const QVariantMap& l)
{
    const int id = l.value(QStringLiteral("IDPLANOCONTA")).toInt();
    if (id == 0)
        return false;
    if (receptor_)
        receptor_->recebe_planoconta(id, l.value(QStringLiteral("DESCRICAO")).toString());
    return true;
}

void TBuscaPlanoContaForm::showEvent(QShowEvent* e)
{
    ui::BuscaDialog::showEvent(e);
    if (!pesquisou_) {
        pesquisou_ = true;
        pesquisar();
    }
}

void busca_planoconta(RecebePlanoConta* receptor, const QString& tipo, QWidget* parent)
{
    TBuscaPlanoContaForm f(receptor, parent);
    f.tipo = tipo;
    ui::execDialog(f);
}
