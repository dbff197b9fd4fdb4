#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Rules of product cloning between companies (no widgets): the products of the origin company,
// whether the destination has a code, and the run that copies the missing products and leaves
// or updates the ones the destination already has.

namespace db { class Database; }

// What to do with a product whose code the destination company already has.
enum class ModoClonagem {
    NaoAtualiza,       // "Não atualiza"
    AtualizaCadastro,  // "Atualiza informações cadastrais"
    AtualizaPrecos     // "Atualiza informações e preços"
};

struct ProdutoClonavel
{
    int idproduto = 0;
    QString nprod, reforigi, descricao, marca;
};

// Every product of the company, active or not, by description.
std::vector<ProdutoClonavel> produtos_clonaveis(db::Database& db, int empresa);

// The company has a product of that code.
bool produto_cadastrado(db::Database& db, int empresa, const QString& nprod);

struct Clonagem
{
    int origem = 0;
    int destino = 0;
    ModoClonagem modo = ModoClonagem::NaoAtualiza;
    std::vector<ProdutoClonavel> produtos; // the ticked rows, in list order
};

struct ResultadoClonagem
{
    int copiados = 0;
    int atualizados = 0;
    int mantidos = 0;
    QStringList semGrupo; // codes of products left without the group or subgroup the destination lacks
};

// The run as one unit of work: a product the destination lacks is copied (a new id from the
// product generator, stock 0, the registry, tax and price columns of the source; supplier codes,
// vehicle data and raw materials stay behind); one it has, matched by code, is left alone or
// gets the source's registry texts (an empty value as an empty text), and in the last mode also
// its finite purchase, cost and sale prices and margins. Groups and subgroups are matched by code
// to the destination's own (their names taken from there); a code the destination lacks leaves
// the product without it, listed in `semGrupo`. `progresso` is told after each product
// (done, total). One unit of work: a database error leaves nothing written
// and reaches the caller. The destination's product registry is held for the run
// (trava_produtos_empresa): a clone or transfer into it under way on another terminal refuses
// this one at once, naming it, with nothing written.
ResultadoClonagem clona_produtos(db::Database& db, const Clonagem& c, const std::function<void(int, int)>& progresso = {});
