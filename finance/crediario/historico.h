#pragma once

#include "finance/crediario/crediario.h"
#include "platform/report/Document.h"

#include <QImage>
#include <QStringList>

// "Historico de Pagto Crediário": a contract's instalments with what was paid, and the totals
// received and still owed.
namespace crediario {

struct Historico
{
    int id = 0;
    QDate cadastro;
    QString cliente, historico, anota;
    std::vector<Parcela> parcelas;   // by due date
};
Historico le_historico(db::Database& db, int empresa, int id);
report::Document documento_historico(const Historico& h, const QStringList& cabecalho, const QImage& logo);

} // namespace crediario
