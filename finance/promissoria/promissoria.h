#pragma once

#include "platform/money/Dinheiro.h"
#include "platform/report/Document.h"

#include <QDate>
#include <QString>

namespace db { class Database; }

// The promissory note and the trade duplicate of a receivable (no widgets): their fields as the
// list pre-fills them, their texts, and their printouts on the document printout base.
namespace promissoria {

// "Março", whatever the locale.
QString nome_mes(int mes);
// "05 de Março de 2025".
QString data_extenso(const QDate& d);
// "R$ 2.500,75".
QString reais(money::Centavos v);
// The amount in words with the currency words "Real", "Reais", "Centavo", "Centavos".
QString extenso_moeda(money::Centavos v);

struct NotaPromissoria
{
    QDate emissao, vencimento;
    QString documento;
    money::Centavos valor;
    QString credor, cpfCredor, pagavel, emitente, cpfEmitente, endereco, observacoes;
};

struct Duplicata
{
    QDate emissao, vencimento;
    QString fatura;
    money::Centavos valorFatura;
    QString duplicata;
    money::Centavos valorDuplicata;
    QString praca = QStringLiteral("O MESMO");
    QString sacado;
    QString idcliente; // the drawee block comes from the client registry by this code
    int empresa = 0;
};

// "Aos 05 dias do mes de Março de 2025, pagarei por esta única via de NOTA PROMISSÓRIA à ..."
QString promessa(const NotaPromissoria& n);

// The fields the receivables list fills in from receivable `id` (and its client), `hoje` the
// issue date. Nothing is written.
NotaPromissoria le_nota(db::Database& db, int idcontarec, const QDate& hoje);
Duplicata le_duplicata(db::Database& db, int idcontarec, const QDate& hoje);

// The printouts. The letterhead lines and the logo come from `cabecalho` and `logo`.
report::Document nota_promissoria(const NotaPromissoria& n);
report::Document duplicata_mercantil(db::Database& db, const Duplicata& d, const QStringList& cabecalho, const QString& logo);

} // namespace promissoria
