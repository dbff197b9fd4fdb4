#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db { class Database; class Query; }

// The main window's rules, without widgets: the home page's due rows and the rows handed to the
// lookup-list editor.

// One receivable ("a Receber") or payable ("a Pagar") of the home page.
struct ContaDoDia
{
    int id = 0;
    QString grupo;     // plan of accounts
    QString nome;      // client or supplier
    QDate cadastro;
    QDate vencimento;
    QVariant valor;    // null when the row has none
    QString especie;
};

// The open receivables (or payables) of the company that fall due on `hoje` or before.
std::vector<ContaDoDia> contas_do_dia(db::Database& db, bool receber, int empresa, const QDate& hoje);

// Re-opens `q` on the company's GRUPOFIN rows of one type, by description.
void abre_grupofin(db::Query& q, const QString& tipo, int empresa);
// The descriptions of the company's GRUPOFIN rows of one type, in that order (the short lists'
// choices: banks 'BC', kinds of payment 'ES', departments 'DEPTO', ...).
QStringList descricoes_grupofin(db::Database& db, int empresa, const QString& tipo);
