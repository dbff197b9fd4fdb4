#pragma once

#include "fiscal/livros/livros.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace db {
class Query;
}

// The goods documents of a period as both tax files read them: the invoices of the fiscal
// tables with their items, the purchases with an entry invoice with their items and the
// supplier's invoice items, the participants and products they name. Read in id order, on the
// caller's transaction (one snapshot for a whole file).
namespace livros {

using money::Decimal;

struct ItemNota // NFPROD
{
    qint64 idnfprod = 0;
    QString nprod, descricao, un, ncm, cest, cst, cfop, origem, cstipi, piscst, cofcst;
    bool cstipi_nulo = true;
    Decimal qtde, valorprod, valortotal, vdesc, bicms, icms, vicms, bicmsst, icmsst, vicmsst, bipi, ipi, vipi, pisbase,
        pisaliq, pisvl, cofbase, cofaliq, cofvl, iivalor, bcicmsred;
};

struct Nota // NOTAFISCAL
{
    qint64 idnf = 0;
    QString status, tiponf, modelo, serie, numero, chave, formapagto, tipodesti, codcli, transpfrete, cfop;
    int terceiros = 0;
    int idtransportadora = 0;
    QDate dataemi, datasai;
    Decimal totalnota, vdesc, totalprod, vfrete, vsegur, voutras, impbicms, impvicms, impbicmss, impvicmss, vipi, vpis,
        vcofins;
    std::vector<ItemNota> itens;

    bool cancelada() const { return status == QStringLiteral("Cancelada"); }
    bool cliente() const { return tipodesti == QStringLiteral("Cliente"); }
    bool nfce() const { return modelo.trimmed() == QStringLiteral("65"); }
    bool de_terceiros() const { return terceiros == 1; }
};

struct ItemCompra // ICOMPRA
{
    QString nprod, descricao, un, codforne;
    Decimal qtde, valorprod, valortotal;
};

struct ItemEntrada // NOTAFISCALENTPROD
{
    QString nprodforne, cst_icms, cfopent, cst_ipi, cst_pis, cst_cofins;
    Decimal qtde, vlitem, vl_desc, vl_bc_icms, aliq_icms, vl_icms, vl_bc_icms_st, aliq_st, vl_icms_st, vl_bc_ipi,
        aliq_ipi, vl_ipi, vl_bc_pis, aliq_pis_perc, quant_bc_pis, aliq_pis_r, vl_pis, vl_bc_cofins, aliq_cofins_perc,
        quant_bc_cofins, aliq_cofins_r, vl_cofins;
};

struct Compra // COMPRAS with NOTAFISCALENT
{
    qint64 idcompra = 0;
    QString ncompra, codfornecedor, nfentrada, nfmodelo, nfserie, nfchave, freteporconta;
    QDate nfdata;
    Decimal vltotal, desconto, vlprod, vlfrete, vlseguro, vloutro, icmsst, ipi;
    bool tem_entrada = false; // its NOTAFISCALENT row
    QDate datasaida;
    QString formapagto;
    Decimal baseicms, icms, basest, pis, cofins;
    std::vector<ItemCompra> itens;
    std::vector<ItemEntrada> entrada;
};

struct Pessoa // CLIENTES, FORNECEDORES
{
    QString cod, razao, cnpjcpf, idcidade, suframa, endereco, numero, complemento, bairro, uf, paiscod, ie;
};

// "cliente 0013 - CARIOCA LTDA": a participant as the refusals name it.
QString nome_participante(const Pessoa& p, bool cliente);
// The refusal of a stored CNPJ/CPF that is neither a CPF nor a CNPJ (its length or its check
// digits, or a digit other than 0 to 9), naming the participant; nothing when it is empty or sound.
std::optional<QString> inscricao_invalida(const Pessoa& p, bool cliente);

struct Produto // PRODUTOS
{
    QString nprod, descricao, unvenda, uncompra, classe, ncmsh, cest, origem;
    bool ncm_nulo = true;
    Decimal icms, ipi, qtdedisp, precocompra;
};

struct Movimento
{
    std::vector<Nota> notas;     // STATUS 'Cancelada' or 'Enviada', by IDNF
    std::vector<Compra> compras; // NFENTRADA typed, by IDCOMPRA
    std::map<QString, Pessoa> clientes, fornecedores; // by code, the first row of the code
    std::map<QString, Produto> produtos;              // the products the documents name
};

// The period's documents of the profile (invoices) and of its company (purchases); the products
// they name come from `catalogo` (read on the same transaction) when it has them.
Movimento le_movimento(db::Query& q, const Emitente& e, const QDate& inicio, const QDate& fim,
                       const std::vector<Produto>* catalogo = nullptr);

// Every product of the company in code order; `so_com_ncm`: NCMSH <> '' (SPED); otherwise
// NCMSH not null (Sintegra's record 74).
std::vector<Produto> le_produtos(db::Query& q, int empresa, bool so_com_ncm_preenchido);

// The 'UNID' descriptions of every company, the first row of each unit.
std::map<QString, QString> le_unidades(db::Query& q);

// The CST as both files write it: the origin digit before a two-digit CST; a three-digit CSOSN (or
// a CST already with its origin) as stored.
QString cst_com_origem(const QString& origem, const QString& cst);

// The purchase's C170/54 pairs: each item with the first supplier's item of its code, equal
// quantity and equal value; -1 when none.
std::vector<int> pares_exatos(const Compra& c);

} // namespace livros
