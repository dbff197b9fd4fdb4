#pragma once

#include "core/documentos/totais.h"

#include <QDialog>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
namespace ui { class MoneyEdit; }

// "Pedido de Venda - Lote" of the sales order on the document kit: the lots of one product line of
// the open order. It edits the
// order's lots in memory; the order's save writes them and "Cancelar" drops them.
class TLotePedidoForm : public QDialog
{
    Q_OBJECT
public:
    TLotePedidoForm(std::vector<documentos::Lote>& lotes, const QString& nprod, const QString& descricao,
                   const documentos::Decimal& qtde, bool editavel, QWidget* parent = nullptr);

    QString nprod;

    // "Pesquisar" hands the chosen lot here (the lot lookup, or a test).
    void setLote(const QString& lote);
    void incluir();
    void retirar();

private:
    void mostra();

    std::vector<documentos::Lote>& lotes_;
    QLineEdit* lote_;
    ui::MoneyEdit* qtde_;
    QTableWidget* grade_;
    QPushButton *pesquisar_, *incluir_, *retirar_;
};
