#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace db { class Database; }

// The database version this program is made for, and the one an empty VERSAOBD stands for.
inline const QString VERSAO_BANCO_PROGRAMA = QStringLiteral("50026");
inline const QString VERSAO_BANCO_INICIAL = QStringLiteral("50001");

// The database is older than the program: its VERSAOBD row is missing, is not a whole number
// or is smaller than the program's version.
bool banco_desatualizado(db::Database& base);

// The stored version. An empty VERSAOBD first gets the row 1 / "50001", committed at once
// (keeping the transaction).
QString abre_versao_banco(db::Database& base);

// One statement of the versioned upgrade and the version it belongs to.
struct PassoVersao
{
    int versao;
    QString sql;
};
// The schema statements, version by version: the vNNNNN_*.sql files of every subsystem. A
// CREATE VIEW without a body stands for that view's one definition in another version's file.
const std::vector<PassoVersao>& passos_esquema();
// The data fixes, one EXECUTE BLOCK per version.
const std::vector<PassoVersao>& correcoes_dados();
// The log's label of a version's statements ("50002 - ").
QString rotulo_versao(int versao);

using RegistroAtualizacao = std::function<void(const QString&)>;

// Brings the database from its stored version up to `versaoPrograma`: the schema statements of
// every version above the stored one, then the upkeep again (for the columns of tables those
// versions create), then the data fixes, the users' and manager passwords kept as typed replaced
// by their hashes, and the new version. Each phase runs in a savepoint and
// commits (keeping the transaction) when it is complete; a failure rolls back what its phase did
// and leaves the version as it was. A schema statement whose object already exists (or, for a
// DROP VIEW, is already gone) is skipped, so a run after a failure completes the job. Every
// statement goes to `registro` as it runs. Throws db::Error.
void atualiza_banco(db::Database& base, const QString& versaoPrograma, const RegistroAtualizacao& registro = {});

// "Pular versão": only a version of five digits is written.
bool versao_valida(const QString& versao);
void pula_versao(db::Database& base, const QString& versao);
