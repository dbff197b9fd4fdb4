#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Rules of the stock adjustment and of the transfer between companies (no widgets). Each is one
// unit of work: everything it writes, or nothing.

namespace db { class Database; }

namespace acerto {

// ---- adjustment
struct Produto
{
    int idproduto = 0;
    int empresa = 0;
    QString nprod;
    QString descricao;
    money::Decimal qtdedisp;
    QString controlaestoque;
};
std::optional<Produto> le_produto(db::Database& db, int idproduto);

QString pergunta_acerto(const money::Decimal& atual, const money::Decimal& nova);

enum class Acerto { Nada, Movimento, Direto };
// Sets the product's stock on hand to `nova`: through an "Acerto de Estoque" movement of the
// difference (`movimento`) or by writing QTDEDISP. Nothing when the two are equal. The stock is
// read again inside the unit, so a sale made meanwhile is not undone by a stale figure.
Acerto grava_acerto(db::Database& db, int idproduto, const money::Decimal& nova, bool movimento, const QDate& hoje);

// ---- transfer
struct LinhaTransf
{
    QString nprod;
    QString descricao;
    money::Decimal qtde;
};
struct Transferencia
{
    int origem = 0;
    int destino = 0;
    QString responsavel;
    QDate data;
    QString obs;
    std::vector<LinhaTransf> linhas;
};

// The company's name; empty when there is none.
QString nome_empresa(db::Database& db, int idempresa);
// The name of the employee of the company marked as salesman; empty when there is none.
QString nome_vendedor(db::Database& db, int empresa, int idfuncionario);
// The product of the company with that code (nprod, descricao); nothing when none.
std::optional<std::pair<QString, QString>> produto_empresa(db::Database& db, int empresa, const QString& nprod);

// The refusal of the companies, in the dialog's words; empty when they may go.
QString recusa_empresas(const QString& idOrigem, const QString& nomeOrigem, const QString& idDestino, const QString& nomeDestino);
QString pergunta_transferencia(int origem, const QString& nomeOrigem, int destino, const QString& nomeDestino);
QString pergunta_copia(const LinhaTransf& l);

// The rows whose product the target company lacks, in row order (each code once).
std::vector<int> faltantes(db::Database& db, const Transferencia& t);

// Copies the missing products (`copiar`, codes) into the target, then writes the exit movement in
// the source and the entry movement in the target, all in one unit of work. The target's products
// are held for the unit (trava_produtos_empresa, waiting up to `esperaMs` for another transfer or
// clone into it) and looked up again: a code created meanwhile is not created twice, its row takes
// the entry.
void transfere(db::Database& db, const Transferencia& t, const std::vector<QString>& copiar, int esperaMs = 10000);

} // namespace acerto
