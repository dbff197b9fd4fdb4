/*
 * Keeps the base statements of three lists beside the queries that will run them on the data
 * module's database. The constructor gives the queries no statement, and the texts end before any
 * outer where clause, leaving room for one.
 */
#include "core/DM_LISTA.h"

#include "core/DM.h"

TDM_LISTA* DM_LISTA = nullptr;

// The left join keeps products without a reservation. With 10 available and 3 reserved, qtde_saldo
// is 7; without a reservation row it is 10.
const QString TDM_LISTA::sqlProdutos = QStringLiteral(
    "select p.*, coalesce(r.qtde_res, 0) qtde_res, coalesce(p.qtdedisp, 0) - coalesce(r.qtde_res, 0) qtde_saldo"
    " from vi_lista_prod p left join vi_estoque_reserva r on r.nprod = p.nprod and r.empresa = p.empresa");

const QString TDM_LISTA::sqlClientes = QStringLiteral(
    "select c.*, (select count(idcontratoscli) from contratoscli where idcliente = c.idcliente)totcontratos"
    " from clientes c");

const QString TDM_LISTA::sqlOS = QStringLiteral(
    "select o.idordem, o.empresa, o.nordem, o.datacadastro, o.nprotocolo, o.idcliente, o.nomecliente,"
    " o.solicitante, o.descricao, o.nserie, o.marca, o.situacao, o.vendedor, o.tecnico, o.datapentrega,"
    " o.datapentregadias, o.dataconclusao, o.dataentrega, o.horaini, o.horafin, o.tipoatendimento,"
    " o.localatendimento, o.campo1, o.campo2, o.campo3, o.campo4, o.campo5, o.campo6, o.volts, o.vlpecas,"
    " o.vlservicos, o.vltotal, o.formadepagto, o.centrocusto, o.planodeconta, t.cor, t.corfundo"
    " from ordemservico o left join ostipo t on t.empresa = o.empresa and t.situacao = o.situacao");

TDM_LISTA::TDM_LISTA(TDM& dm) : L_Prod_Query(dm.Database), L_Cli_Query(dm.Database), L_OSQuery(dm.Database)
{
    DM_LISTA = this;
}

TDM_LISTA::~TDM_LISTA()
{
    // A newer instance may have taken the pointer, so it is cleared only while it still points
    // here.
    if (DM_LISTA == this)
        DM_LISTA = nullptr;
}
