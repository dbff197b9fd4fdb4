#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
class Record;
}

// Clients, suppliers, products and receivables brought in from a workbook's rows, by the column
// map kept in IMPORTACAO (one row, id 1, for the whole database).
namespace importacao {

enum class Alvo { Clientes, Fornecedores, Produtos, ContasReceber };
QString nome_alvo(Alvo a); // "Clientes" ... "Contas a Receber / Recebidas"

// What to do with a product whose reference the company already has.
enum class Politica { NaoCadastra, CadastraMesmoAssim, CadastraEAtualiza, SoAtualiza };
QString frase_politica(Politica p);

// One field of the map: its column in IMPORTACAO and its caption in the map editor.
struct CampoMapa
{
    const char* coluna;
    const char* rotulo;
};
const std::vector<CampoMapa>& campos(Alvo a);

// Map column -> sheet column counted from 1; 0 (or absent) when the field is not read.
using Mapa = QHash<QString, int>;
Mapa le_mapa(db::Database& db);
// The map's row as stored, which its window keeps from the opening to "Gravar" (new when there
// is none), and the map it holds.
db::Record abre_mapa(db::Database& db);
Mapa mapa_de(const db::Record& lido);
// Writes as row 1 the fields of `mapa` that differ from `lido` (all of them for a new row), one
// unit of work: each compared under the row's lock with what was read; another terminal's change
// of one refuses the save naming the field, nothing written, and `lido` then knows it, so a second
// save writes over it. A row deleted meanwhile, or a first save meeting another terminal's, fails.
void grava_mapa(db::Database& db, db::Record& lido, const Mapa& mapa);
// The same over the row as it is now.
void grava_mapa(db::Database& db, const Mapa& mapa);

// True when the company has a product with this reference; an empty one matches none.
bool produto_cadastrado(db::Database& db, int empresa, const QString& referencia);

struct Contexto
{
    int empresa = 0;
    QString login;
    QDate hoje;
    Politica politica = Politica::NaoCadastra;
    int digitosProduto = 0;   // EST_QTDEDIGCODPROD
    bool lancaBaixadas = false; // received ones booked into `conta`
    int conta = 0;
};

// The message when a field every row needs is not mapped for this target; nothing otherwise.
std::optional<QString> falta_chave(Alvo a, const Mapa& mapa, Politica politica);

// Imports the grid's rows (texts as shown; row 0 the header, never imported) in one unit of work.
// Numbers are read with a decimal comma ("1.234,56"), dates as dd/mm/aaaa. A cell that cannot be
// read, or a database error, throws db::Error naming row and column, and nothing is written.
// `progresso` is told each row done (1 .. rows - 1). Returns how many rows were written.
int importa(db::Database& db, Alvo alvo, const Mapa& mapa, const Contexto& c, const std::vector<QStringList>& linhas,
            const std::function<void(int)>& progresso = {});

} // namespace importacao
