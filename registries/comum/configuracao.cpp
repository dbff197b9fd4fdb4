#include "registries/comum/configuracao.h"

#include "core/DM.h"

QString config_texto(const QString& coluna)
{
    if (!DM)
        return QString();
    db::Query& q = DM->ConfigQuery;
    return q.isOpen() && !q.eof() && q.columnIndex(coluna) >= 0 ? q.value(coluna).toString() : QString();
}

int tabelas_de_preco(const QString& opcao)
{
    if (opcao == QStringLiteral("Trabalhar com 01 tabela de preço"))
        return 1;
    if (opcao == QStringLiteral("Trabalhar com 02 tabelas de preço"))
        return 2;
    return 3;
}
