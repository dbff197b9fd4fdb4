#pragma once

#include "core/documentos/linhas.h"
#include "core/documentos/totais.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace db { class Database; }

// A document handed to another as a typed value: the source reads its own tables and fills what
// the receiver takes; the receiver never reads the source's tables.
namespace documentos {

struct Repasse
{
    QString numero; // the source's number, for its status afterwards
    QString status;
    QVariant empresa;
    QDate data;     // set only where the receiver keeps the source's date and time
    QString hora;
    QString tabelapreco, tabelaprecos, formapagto;
    QVariant idcliente, idvendedor, idtecnico, idplanoconta; // null when the source has none
    QString nomecli, vendedor, tecnico;
    Totais totais;  // as the source stores them
    std::vector<Linha> produtos, servicos;
    std::vector<Decimal> disponivel; // per product line: the product's stock on hand
};

// A source's stored line as the receiver takes it: code and unit price from the named columns,
// the rest by the names the line tables share (DESCRICAO, QTDE, VALORTOTAL, OBS; on products
// PRECOCOMPRA, PRECOCUSTO, IPI, ICMSST, and DESCP, DESCV when the source's lines carry a discount
// the receiver keeps). A column the row lacks counts as 0.
Linha linha_repassada(const QVariantMap& r, const char* codigo, const char* valor, bool produto, bool desconto = true);

enum class Fonte { PreVenda, Orcamento, OrdemServico };

// Reads the documents a code names (a number's ending, a card, a list of numbers: each source's
// own rule); none found: empty.
using LeitorRepasse = std::function<std::vector<Repasse>(db::Database& db, int empresa, const QString& texto)>;
// Each source registers its reader with its screens; the receiver asks through here.
void registra_leitor(Fonte f, LeitorRepasse leitor);
std::vector<Repasse> le_repasse(Fonte f, db::Database& db, int empresa, const QString& texto);

} // namespace documentos
