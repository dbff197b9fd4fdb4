#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Rules the registry records share.

namespace db { class Database; }

// Next automatic code of a company's record: one above the highest all-digit code, or above the
// highest code the registry's deletes removed when that is higher, at least `largura` digits
// ("0001"; 9999 is followed by "10000"). A code typed some other way takes no part.
QString proximo_codigo(db::Database& db, const QString& tabela, const QString& coluna, int empresa, int largura);

// The highest all-digit code the deletes of the company's registry `tabela` removed; 0 when none.
qint64 maior_codigo_excluido(db::Database& db, const QString& tabela, int empresa);
// Before a record's delete, inside its unit of work: the code of row `id` (its `coluna`, its
// company's EMPRESA) raises the mark of its registry when it is all digits and above it. Only a
// delete writes the mark, so registrations at once never meet on its row.
void marca_codigo_excluido(db::Database& db, const QString& tabela, const QString& coluna, const QString& chave,
                           const QVariant& id);

// CPF/CNPJ without the punctuation people type into it ("." "-" "/" and blanks).
QString documento_digitos(const QString& texto);

// A CPF/CNPJ as typed, checked: 11 or 14 digits with their check digits. The caller shows the
// refusal (an error for wrong check digits, a warning for a wrong length) or offers the question
// that formats a valid one; the record can still be saved either way.
struct ConferenciaDocumento
{
    QString digitos;
    QString recusa;
    bool erro = false;  // the refusal is an error (wrong check digits), else a warning
    QString pergunta;   // valid: whether to format it
    QString formatado;  // valid: 999.999.999-99 or 99.999.999/9999-99
};
ConferenciaDocumento verifica_documento(const QString& texto);
