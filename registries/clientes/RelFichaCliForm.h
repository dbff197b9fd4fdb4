#pragma once

#include "platform/report/Report.h"

#include <QStringList>

class QWidget;
namespace db { class Database; }

// "Ficha do Cliente": one client's record on one A4 page under the settings' header lines.
class TRelFichaCliForm : public report::Report
{
public:
    explicit TRelFichaCliForm(const QStringList& cabecalho);

    // The card of the client with that IDCLIENTE (empty when there is none).
    report::Document gera(db::Database& db, int idcliente) const;
};

// The client list's "Imprimir Ficha Cadastral": the card of that client in the preview.
void imprime_ficha_cliente(int idcliente, QWidget* parent = nullptr);
