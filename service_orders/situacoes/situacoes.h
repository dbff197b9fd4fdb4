#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// Rules of the service-order statuses (OSTIPO, no widgets): each company's named statuses with
// the colours the order list paints their rows in. An order carries its status by name, so a
// name in use is neither renamed nor deleted; colours may always change.

namespace db { class Database; class Record; }

namespace situacoes {

// The company's statuses by name: IDOSTIPO, SITUACAO, COR, CORFUNDO.
std::vector<QVariantList> lista(db::Database& db, int empresa, QStringList& colunas);
// How many orders of the company carry the status; the name is a LIKE pattern as it stands
// (its own % and _ act), bound, never part of the statement.
int ordens_com_situacao(db::Database& db, int empresa, const QString& situacao);
// Saves the row for the company (a new one takes its id from GEN_OSTIPO_ID). Refuses, with the
// message of the editor, a change of the name while orders carry the stored one, and a name the
// company already has (nome_repetido(), trailing blanks ignored).
void grava(db::Database& db, db::Record& r, int empresa);
// "Já existe uma situação com esse nome!"
QString nome_repetido();
// Whether deleting the row of that id and name is refused: orders carry the name and no other
// row of the company has it.
bool exclusao_recusada(db::Database& db, int empresa, const QString& situacao, const QVariant& id);
// Deletes the row; refuses while orders carry its name (exclusao_recusada).
void exclui(db::Database& db, db::Record& r, int empresa);

// "Existem OSs cadastradas com a situação X, você não poderá alterar a situação somente as cores."
QString aviso_alteracao(const QString& situacao);
// "Existem OSs cadastradas com a situação X, você não poderá excluir.\rPara continuar, ..."
QString aviso_exclusao(const QString& situacao);

// The colour's text as the list reads it back (cor_texto): the name of a standard colour
// ("clRed") or "$00BBGGRR".
QString texto_cor(const QColor& cor);
// The colour a stored text names; invalid for an empty or unknown text.
QColor cor_texto(const QString& texto);
// The colours the two colour boxes offer, by name.
const QStringList& cores_padrao();

} // namespace situacoes
