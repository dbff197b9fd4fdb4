#pragma once

#include <QString>
#include <vector>

// One step of the start-up upkeep: makes sure that a generator, a table, a column, an index, a
// trigger or a view exists. Steps of two kinds: those that only add (a generator, a table, a
// column, an index of a table the same run made) run at every start, beside the other terminals;
// the others change what the other terminals run or read (a trigger, a view, an index over rows a
// table already has, a column widened or converted, a kept table's fill, a mend) and run only while
// the start has the database to itself (see atualiza_estrutura). A fill step (INSERT INTO t ...
// SELECT) sums a kept table while it is due: from its creation, whichever start made it, until a
// start filled it. A mend step (UPDATE t ...) fills what older program versions left empty, its
// WHERE keeping it idle once done (an EXECUTE BLOCK RETURNS (N INTEGER) does the same where one
// UPDATE cannot, its first FROM naming its table); it runs when the level below rises. A unique key
// is made only when no rows repeat it.
struct PassoEstrutura
{
    // Correcao: a data fix (EXECUTE BLOCK) run while the index after it is missing; Largura: a
    // text column widened where an older database keeps it narrower; Blob: a column an older
    // database keeps in another type, turned into a BLOB with its values, name and place
    enum class Tipo { Gerador, Tabela, Coluna, Indice, Gatilho, Carga, Visao, Acerto, Correcao, Largura, Blob };
    Tipo tipo;
    QString nome;   // generator, table, index, trigger or view; the filled table of a fill step
    QString coluna; // column steps only; the table of index and trigger steps
    QString texto1; // CREATE GENERATOR / TABLE / INDEX / TRIGGER / VIEW, the column's type (also the BLOB's), the INSERT
    QString texto2; // generators: SET GENERATOR ... TO 0; mend steps: the UPDATE counting its rows;
                    // unique keys: the select that finds a repeated key; a trigger made with CREATE OR
                    // ALTER: its body, which replaces a stored one that differs (a view made so: its select);
                    // widths: the width
    bool mantida = false; // a table step: a kept table, summed by its fill steps
    QString objeto() const { return coluna.isEmpty() ? nome : nome + u'.' + coluna; }
};

// The level of the steps that change: raised with every such step added or changed, so that the
// first start of a program with the new steps runs them, and a program of a lower level runs none
// of them on a database a newer one brought forward.
constexpr int NIVEL_ESTRUTURA = 3;

// The steps in their fixed order, read from the garante_*.sql files of the schema.
const std::vector<PassoEstrutura>& passos_estrutura();
