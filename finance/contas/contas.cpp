#include "finance/contas/contas.h"

#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

const QStringList& tipos_conta()
{
    static const QStringList t = {QStringLiteral("Dinheiro"), QStringLiteral("C. Corrente Simples"), QStringLiteral("C. Corrente com Boleto"),
                                  QStringLiteral("C. Poupança Simples"), QStringLiteral("C. Cartão de Crédito")};
    return t;
}

const QStringList& caracteristicas_titulo()
{
    static const QStringList c = {QStringLiteral("Simples"), QStringLiteral("Descontada"), QStringLiteral("Vinculada")};
    return c;
}

std::vector<std::pair<int, QString>> contas_da_empresa(db::Database& db, int empresa)
{
    db::Query q(db, QStringLiteral("select idconta, nome from contas where empresa = :pempresa order by nome"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.open();
    std::vector<std::pair<int, QString>> r;
    for (const db::Row& l : q.fetchAll())
        r.emplace_back(l.at(0).toInt(), l.at(1).toString());
    return r;
}

std::vector<db::Row> contas(db::Database& db, int empresa, QStringList& colunas)
{
    db::Query q(db, QStringLiteral("select * from contas where empresa = :pempresa order by idconta"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

void grava_conta(db::Database& db, db::Record& conta, int empresa)
{
    db::grava_da_empresa(db, conta, empresa);
}

void exclui_conta(db::Database& db, db::Record& conta)
{
    db::exclui_registro(db, conta);
}
