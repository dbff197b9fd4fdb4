#pragma once

// How another feature prints the receivables listing over rows it read, without the layout's class.

#include "platform/report/Document.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

// The listing portrait (two lines a row) or landscape (one line a row): the title, no filter
// line, and the totals of the value and of the received.
report::Document listagem_contas_receber(bool retrato, const QString& titulo, double valor, double recebido,
                                         const QStringList& colunas, std::vector<QVariantList> linhas);
