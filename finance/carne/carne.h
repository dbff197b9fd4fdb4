#pragma once

// The payment booklet (carnê) of a store-credit contract: one slip per instalment in due-date
// order, each in two parts with a cut line, ":: QUITADO ::" over an instalment received. The
// sales order prints it without the client band, the store-credit list with it.

#include "core/documentos/plano.h"
#include "platform/money/Dinheiro.h"
#include "platform/report/Document.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db { class Database; }

namespace carne {

// A contract's instalment as the booklet prints it: its plan row and whether it is paid.
struct ParcelaCarne
{
    documentos::Parcela plano;
    QString situacao;
};

struct Carne
{
    int idcrediario = 0;
    QString nomecliente, nmovimento;
    QDate datalancamento;
    // the client band's lines
    QString razao, cnpjcpf, endereco, cidade, telefones;
    std::vector<ParcelaCarne> parcelas;
};

// The contract `idcrediario` of the company with its instalments and its client.
Carne le_carne(db::Database& db, int empresa, int idcrediario);
// The first contract of the order that has instalments; nothing when there is none.
std::optional<Carne> carne_da_venda(db::Database& db, int empresa, int idvenda);

// The address line "Rua, 10 - Bairro - CEP: 00000-000" and the phones "f1  f2  f3", without the
// parts that are empty.
QString endereco_carne(const QString& endereco, const QString& numero, const QString& bairro, const QString& cep);
QString telefones_carne(const QString& f1, const QString& f2, const QString& f3);

// The booklet; `faixaCliente` prints the heading (`cabecalho` CAB1..CAB4, `logo`) with the client.
report::Document documento_carne(const Carne& c, bool faixaCliente, const QStringList& cabecalho = {}, const QImage& logo = {});

} // namespace carne
