/*
 * Keeps, for each area of data, the label shown to the user and the delete statements that empty
 * it for one company. The position in the list is the only key: the window numbers its buttons by
 * it and exclui() takes it back to find the statements. Every statement has the one parameter
 * :pempresa, and exclui() binds nothing else, so a new statement must keep to that name.
 */
#include "core/ferramentas/manutencao.h"

#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

namespace manutencao {

// The list is built on the first call and stays for the life of the process, so callers may hold
// the reference. Within an entry the order of statements counts. One that finds its rows through a
// subselect must come before the one that empties the table it reads: were clientes emptied first,
// the subselect for contratoscli would find no client and the contracts would stay. The same holds
// for contratos_faturados before contasrec and for contaspagfixa_lancadas before contaspag.
const std::vector<Item>& itens()
{
    // Contracts go by their client (a contract may carry another company id) and the movement
    // book by the company's accounts, which themselves stay. The marks of the months billed go
    // with the instalments they point at, so those months can be billed again.
    static const std::vector<Item> lista = {
        {QStringLiteral("Clientes"),
         {QStringLiteral("delete from contratoscli where idcliente in (select idcliente from clientes where empresa = :pempresa)"),
          QStringLiteral("delete from equipcli where empresa = :pempresa"),
          QStringLiteral("delete from clientes where empresa = :pempresa")}},
        {QStringLiteral("Fornecedores"), {QStringLiteral("delete from fornecedores where empresa = :pempresa")}},
        {QStringLiteral("Produtos"),
         {QStringLiteral("delete from prodmov where empresa = :pempresa"),
          QStringLiteral("delete from iprodmov where empresa = :pempresa"),
          QStringLiteral("delete from produtos where empresa = :pempresa"),
          QStringLiteral("delete from produtosforne where idempresa = :pempresa"),
          QStringLiteral("delete from produtosserial where empresa = :pempresa")}},
        {QStringLiteral("Contas a Receber / Recebidas"),
         {QStringLiteral("delete from contratos_faturados where idcontarec in (select idcontarec from contasrec where empresa = :pempresa)"),
          QStringLiteral("delete from contasrec where empresa = :pempresa")}},
        {QStringLiteral("Contas a Pagar / Pagas"),
         {QStringLiteral("delete from contaspagfixa_lancadas where idcontapag in (select idcontapag from contaspag where empresa = :pempresa)"),
          QStringLiteral("delete from contaspag where empresa = :pempresa"),
          QStringLiteral("delete from contaspagfixa where empresa = :pempresa")}},
        {QStringLiteral("Mov. Contas"),
         {QStringLiteral("delete from icontas where idconta in (select idconta from contas where empresa = :pempresa)")}},
        {QStringLiteral("Vendas"),
         {QStringLiteral("delete from ivendas where empresa = :pempresa"),
          QStringLiteral("delete from ivendas2 where empresa = :pempresa"),
          QStringLiteral("delete from fatvendas where empresa = :pempresa"),
          QStringLiteral("delete from vendas where empresa = :pempresa")}},
        {QStringLiteral("Pré-Vendas"),
         {QStringLiteral("delete from iprevenda where empresa = :pempresa"),
          QStringLiteral("delete from prevenda where empresa = :pempresa")}},
        {QStringLiteral("Trocas"),
         {QStringLiteral("delete from itroca where empresa = :pempresa"),
          QStringLiteral("delete from troca where empresa = :pempresa")}},
        {QStringLiteral("Orçamentos"),
         {QStringLiteral("delete from iorcamento where empresa = :pempresa"),
          QStringLiteral("delete from iorcamento2 where empresa = :pempresa"),
          QStringLiteral("delete from orcamento where empresa = :pempresa")}},
        {QStringLiteral("Compras"),
         {QStringLiteral("delete from icompra where empresa = :pempresa"),
          QStringLiteral("delete from fatcompras where empresa = :pempresa"),
          QStringLiteral("delete from compras where empresa = :pempresa")}},
        {QStringLiteral("Cotações"),
         {QStringLiteral("delete from cotacao_itens where empresa = :pempresa"),
          QStringLiteral("delete from cotacao_forne where empresa = :pempresa"),
          QStringLiteral("delete from cotacao where empresa = :pempresa")}},
        {QStringLiteral("Ordens de Serviço"),
         {QStringLiteral("delete from fatos where empresa = :pempresa"),
          QStringLiteral("delete from osprod where empresa = :pempresa"),
          QStringLiteral("delete from osserv where empresa = :pempresa"),
          QStringLiteral("delete from osservterc where empresa = :pempresa"),
          QStringLiteral("delete from ordemservico where empresa = :pempresa")}},
    };
    return lista;
}

// With indice 3 and empresa 2 this runs the two statements of "Contas a Receber / Recebidas" with
// pempresa = 2, first the marks of the months billed, then the instalments.
void exclui(db::Database& db, int indice, int empresa)
{
    // at() checks the range: an index past the end, or a negative one, which turns into a huge
    // size_t, throws before anything is deleted.
    const Item& item = itens().at(size_t(indice));
    // The statements of an entry go in one unit, and an error in one of them leaves the loop, so
    // the later ones are not run.
    db::emUnidade(db, [&] {
        for (const QString& sql : item.comandos)
            db::execute(db, sql, {{QStringLiteral("pempresa"), empresa}});
    });
}

QString empresa_purgada(db::Database& db, int empresa)
{
    // The number stands before the name, so two companies with the same razao can still be told
    // apart in the question.
    return QString::number(empresa) + QStringLiteral(" - ")
           + db::scalar(db, QStringLiteral("select razao from empresa where idempresa = :id"), {{QStringLiteral("id"), empresa}}).toString();
}

} // namespace manutencao
