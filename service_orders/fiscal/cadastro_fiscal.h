#pragma once

// What every builder of drafts reads of the registries and how it writes a draft's line.

#include "service_orders/fiscal/linhas_fiscais.h"

#include <optional>

namespace db { class Database; }

namespace fiscal {

// The company's product or service of exactly that code; nothing when the registry lacks it.
std::optional<ProdutoFiscal> le_produto(db::Database& db, int empresa, const QString& nprod);
std::optional<ServicoFiscal> le_servico(db::Database& db, int empresa, const QString& nservico);
// The client as the line rules read it; empty when there is none.
DestinatarioFiscal le_destinatario(db::Database& db, int empresa, const QString& codcli);

// One NFPROD or NFSERV row (`tabela`) of the draft `idnf`, its key from the table's generator
// inside the insert: one statement per line, as lines are most of a draft's work.
void grava_linha(db::Database& db, const QString& tabela, const QVariant& idnf, int empresa, const QVariantMap& linha);

} // namespace fiscal
