#pragma once

#include "core/documentos/linhas.h"
#include "core/documentos/retrato.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// Rules of a product's composition for production (no widgets): its raw materials (IPRODUP),
// the batch it yields and the choice flag, held in memory while the dialog is open and written
// by "Gravar" in one unit of work that touches no other column of the product.

namespace db { class Database; }

namespace producao {

struct Composicao
{
    QVariant idproduto;
    int empresa = 0;
    QString nprod, descricao;
    std::optional<money::Decimal> qtdeproducao; // "Quantidade mínima para produção:"
    bool escolha = false;                       // PRODUCAOESCOLHA "S"
    // code, description, quantity, notes, the unit in extras "UN"; ids of stored rows
    std::vector<documentos::Linha> linhas;
    documentos::Retrato lido; // the product's batch, choice and materials as read; the save compares them
};

// The product (by id) with its composition in the product's company; nothing when it is gone.
std::optional<Composicao> le_composicao(db::Database& db, const QVariant& idproduto);
// "Retirar": `r` or more removes the row, less reduces it.
void retira_materia(Composicao& c, int i, const money::Decimal& r);
// What "Gravar" refuses: a composition with rows needs a batch; quantities within the limit.
QString valida_composicao(const Composicao& c);
// Rows rewritten, then only QTDEPRODUCAO (three decimals) and PRODUCAOESCOLHA of the product,
// while they and the rows are as `c.lido` holds them (compared under the product's lock):
// changed or the product deleted by another terminal, refused in our words, nothing written.
void grava_composicao(db::Database& db, Composicao& c);

} // namespace producao
