#include "registries/cidades/BuscaCidForm.h"

#include "core/DM.h"
#include "platform/ui/Messages.h"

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

ui::ConsultaBusca TBuscaCidForm::consulta(int, const QString& texto)
{
    ui::ConsultaBusca c{QStringLiteral("select * from cidades where uf = :uf"), {{QStringLiteral("uf"), uff}}};
    if (!texto.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" and UPPER(nome) like %1 escape '\\'").arg(db::searchParam(QStringLiteral("n")));
        c.parametros[QStringLiteral("n")] = u'%' + db::likeEscape(texto.trimmed().toUpper()) + u'%';
    }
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
