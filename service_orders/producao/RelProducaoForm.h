#pragma once

#include "platform/report/PreviewDialog.h"

#include <QVariant>

namespace db { class Database; }

// "Impressão de Produção": the order sheet of one production order under the firm's header,
// previewed on screen (print and PDF from the preview). No cost is printed.
class TRelProducaoForm : public report::PreviewDialog
{
    Q_OBJECT
public:
    // Reads the order (db::Error when the database fails) before anything shows.
    explicit TRelProducaoForm(const QVariant& idproducao, QWidget* parent = nullptr);

    // The laid-out sheet of that order of the company.
    static report::Document gera(db::Database& db, int empresa, const QVariant& idproducao);
};
