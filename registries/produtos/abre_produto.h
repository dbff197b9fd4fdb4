#pragma once

// How another feature opens the product editor, without its form.

#include "registries/produtos/produtos.h"

#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
namespace db { class Record; }

// What an opener of the product editor implements to take the saved product: called once per
// save, after the row is posted, inside the save's unit of work, which keeps what it writes.
// A db::Error it throws stops the save, which then leaves nothing written.
class RecebeProduto
{
public:
    virtual ~RecebeProduto() = default;
    virtual void produto_gravado(const ProdutoGravado& produto) = 0;
};

// Opens the editor on a product (0: a new one) modally and frees it; the saved product's id, or
// nothing when it was not saved. `origem` tags the opener ("compra", "venda"); `preenche` gives a
// new product the opener's values before the editor's own defaults.
QVariant abre_cadastro_produto(int idproduto, QWidget* parent = nullptr, RecebeProduto* receptor = nullptr,
                               const QString& origem = QString(), const std::function<void(db::Record&)>& preenche = {});
