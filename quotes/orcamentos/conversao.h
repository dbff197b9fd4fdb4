#pragma once

#include "core/documentos/repasse.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "service_orders/os/ordens.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// A quote handed to another document: its numbers for the sales order's import, or a new service
// order made from it.
namespace orcamentos {

// "Localizar Orçamento": the company's quotes of any status, of that date when given, by number
// or client code ending with the text, or client name containing it (all matched literally).
enum class BuscaPor { Codigo, CodCliente, NomeCliente };
db::Consulta consulta_busca(int empresa, BuscaPor por, const QString& texto, const QDate& data);

// The ticked quotes' numbers in grid order, joined by "," (the sales order's import box shows them).
QString numeros_para_venda(const QStringList& numeros);

// The quotes a sales order takes: numbers joined by "," (a blank is part of a number), by number,
// each with its lines, its header amounts and percentages, and its services total (not the sum
// of its service lines), its product lines with the stock on hand.
std::vector<documentos::Repasse> repasse(db::Database& db, int empresa, const QString& numeros);
void registra_repasse();

struct OrdemGerada
{
    QVariant idordem;
    QString nordem;
    bool perguntaStatus = false; // the quote is not "Aprovado": ask before approving it
};
// A new service order from the quote, numbered under the service-order numbering lock, with its
// status-history row, one product and one service row per line (read by the quote's number
// exactly), and the quote's NOS: all of it or nothing, in one unit of work. The order's seller
// is the quote's only when the user's employee is a seller; its technician the employee when a
// technician. Texts wider than the order's columns are cut to them.
OrdemGerada gera_os_orcamento(db::Database& db, const QVariant& idorcamento, const os::ConfigOS& cfg,
                              const os::Sessao& s, const os::FuncionarioUsuario& f);
// The status question's answer: the quote becomes "Aprovado" (a unit of its own).
void aprova(db::Database& db, int empresa, const QVariant& idorcamento);

} // namespace orcamentos
