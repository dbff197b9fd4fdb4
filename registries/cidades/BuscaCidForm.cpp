#include "registries/cidades/BuscaCidForm.h"

#include "core/DM.h"
#include "platform/ui/Messages.h"
#include "registries/cidades/cidades.h"

TBuscaCidForm::TBuscaCidForm(RecebeCidade* receptor, QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Cidade"), {},
                      {{QStringLiteral("NOME"), QStringLiteral("Cidade"), 300},
                       {QStringLiteral("UF"), QStringLiteral("UF"), 40}},
                      parent),
      receptor_(receptor)
{
    setObjectName(QStringLiteral("BuscaCidForm"));
    setOrdenavel(false);
    setCampoDigitacao(QStringLiteral("NOME"));
}

db::Consulta TBuscaCidForm::consulta(int, const QString& texto)
{
    db::Consulta c;
    c.sql = sql_busca_cidades(uff, texto, c.parametros);
    return c;
}

bool TBuscaCidForm::entrega(const QVariantMap& l)
{
    const int id = l.value(QStringLiteral("ID")).toInt();
    if (id == 0)
        return false;
    if (receptor_)
        receptor_->recebe_cidade(l.value(QStringLiteral("NOME")).toString(), id);
    return true;
}

void busca_cidade(RecebeCidade* receptor, const QString& uf, QWidget* parent)
{
    TBuscaCidForm f(receptor, parent);
    f.uff = uf;
    ui::execDialog(f);
}
