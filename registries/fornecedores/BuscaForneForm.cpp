#include "registries/fornecedores/BuscaForneForm.h"

#include "core/DM.h"
#include "platform/ui/Messages.h"
#include "registries/fornecedores/fornecedores.h"

TBuscaForneForm::TBuscaForneForm(RecebeFornecedor* receptor, QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Fornecedor"), criterios_fornecedor(),
                      {{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 34, Qt::AlignCenter},
                       {QStringLiteral("COD"), QStringLiteral("Código"), 60},
                       {QStringLiteral("RAZAO"), QStringLiteral("Razão Social"), 230},
                       {QStringLiteral("FANTASIA"), QStringLiteral("Nome Fantasia"), 160},
                       {QStringLiteral("CNPJCPF"), QStringLiteral("CNPJ / CPF"), 130},
                       {QStringLiteral("STATUS"), QStringLiteral("Bloqueado"), 80}},
                      parent),
      receptor_(receptor)
{
    setObjectName(QStringLiteral("BuscaForneForm"));
    setOrdem(2);
    setCampoDigitacao(QStringLiteral("RAZAO"));
    // no size guard: suppliers are few
}

db::Consulta TBuscaForneForm::consulta(int criterio, const QString& texto)
{
    db::Consulta c;
    c.sql = sql_busca_fornecedores(DM->empresa(), CriterioFornecedor(criterio), texto, c.parametros);
    return c;
}

bool TBuscaForneForm::entrega(const QVariantMap& l)
{
    if (receptor_)
        receptor_->recebe_fornecedor(l.value(QStringLiteral("COD")).toString(), l.value(QStringLiteral("RAZAO")).toString());
    return true;
}

void busca_fornecedor(RecebeFornecedor* receptor, const QString& sparam, QWidget* parent)
{
    TBuscaForneForm f(receptor, parent);
    f.sparam = sparam;
    ui::execDialog(f);
}
