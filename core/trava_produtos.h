#pragma once

namespace db { class Database; }

// The runs that add products to a company from another one's: each looks up which codes the
// destination lacks and creates them, so two of them at once would create one code twice.
enum class CadastroProdutos { Transferencia, Clonagem };

// Holds the product registry of company `empresa` for a run of `operacao` until the caller's unit
// of work ends (its commit or the rollback of its savepoint): one transfer or clone into a company
// at a time. The lock is a row of its own (TRAVAS_EMPRESA), never the company's row, which every
// numbered save takes. Call it inside the unit, before looking up what the destination lacks.
// The shared transaction does not wait for locks: a held registry is tried again for up to
// `esperaMs`, then a db::Error names the run under way in the other terminal, nothing written.
void trava_produtos_empresa(db::Database& db, int empresa, CadastroProdutos operacao, int esperaMs = 10000);
