#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Rules the registry records share (no widgets besides the document check's box).

namespace db { class Database; }
class QLineEdit;

// Next automatic code of a company's record: the highest all-digit code + 1, at least `largura`
// digits ("0001"; 9999 is followed by "10000"). A code typed some other way takes no part.
QString proximo_codigo(db::Database& db, const QString& tabela, const QString& coluna, int empresa, int largura);

// CPF/CNPJ without the punctuation people type into it ("." "-" "/" and blanks).
QString documento_digitos(const QString& texto);

// The check on leaving a CPF/CNPJ box: validates 11 or 14 digits and offers to format them, or
// warns about the length; then, for a new record, warns with `aviso` when `duplicado` finds the
// digits or the text as it stands. It only warns: the record can still be saved.
void verifica_documento(QLineEdit* documento, bool novo,
                        const std::function<bool(const QString& digitos, const QString& texto)>& duplicado,
                        const QString& aviso);
