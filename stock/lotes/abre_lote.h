#pragma once

// How another feature opens the lot dialogs, without their forms.

#include "platform/money/Decimal.h"
#include "stock/lotes/lotes.h"

#include <QString>

class QWidget;

// The lot dialog of one lot-controlled line of a manual movement just concluded, entry or exit;
// `descricao` is the product's, for the caption.
void abre_lote_entrada(const LinhaLote& linha, const QString& descricao, QWidget* pai = nullptr);
void abre_lote_saida(const LinhaLote& linha, const QString& descricao, QWidget* pai = nullptr);

// The lots a purchase line takes: the purchase number, the product, its heading ("code -
// description") and the line's quantity; `alteravel` false hides the entry panel.
void abre_lote_compra(const QString& ncompra, const QString& nprod, const QString& titulo, const money::Decimal& qtde, bool alteravel,
                      QWidget* pai = nullptr);

// "Movimentação de Produtos do Lote" over the lot lines of one movement.
void abre_lotes_movimento(const QString& idmov, QWidget* pai = nullptr);

// The lots of a line of the saved production order `nproducao`: `tipo` "1" a finished product,
// "2" a raw material, "3" an other material; `alteravel` false hides the entry panel.
void abre_lote_producao(const QString& nproducao, const QString& tipo, const QString& nprod, const QString& titulo,
                        const money::Decimal& qtde, bool alteravel, QWidget* pai = nullptr);
