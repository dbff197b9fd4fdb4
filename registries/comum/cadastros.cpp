#include "registries/comum/cadastros.h"

#include "core/helpers.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"

QString proximo_codigo(db::Database& db, const QString& tabela, const QString& coluna, int empresa, int largura)
{
    // Only all-digit codes take part: one typed some other way (older data, imports) would
    // otherwise stop every later save with a conversion error.
    const QVariant maior = db::scalar(db,
                                      QStringLiteral("select max(cast(%2 as bigint)) as numero from %1"
                                                     " where empresa = :pempresa and %2 similar to '[0-9]{1,18}'")
                                          .arg(db::checkIdentifier(tabela), db::checkIdentifier(coluna)),
                                      {{QStringLiteral("pempresa"), empresa}});
    const qlonglong n = maior.isNull() ? 1 : maior.toLongLong() + 1;
    return QString::number(n).rightJustified(largura, u'0');
}

QString documento_digitos(const QString& texto)
{
    QString d = texto;
    for (const QString& s : {QStringLiteral("."), QStringLiteral("-"), QStringLiteral("/"), QStringLiteral(" ")})
        d.remove(s);
    return d;
}

ConferenciaDocumento verifica_documento(const QString& texto)
{
    ConferenciaDocumento c;
    c.digitos = documento_digitos(texto);
    if (c.digitos.size() != 11 && c.digitos.size() != 14) {
        c.recusa = QStringLiteral("CPF deve conter 11 dígitos!\nCNPJ deve conter 14 dígitos!");
        return c;
    }
    const bool cpf = c.digitos.size() == 11;
    const QString nome = cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    if (!(cpf ? valida_cpf(c.digitos) : valida_cnpj(c.digitos))) {
        c.recusa = nome + QStringLiteral(" informado INVÁLIDO!");
        c.erro = true;
        return c;
    }
    c.pergunta = QStringLiteral("%1 informado é VÁLIDO\nDeseja formatar o %1?").arg(nome);
    c.formatado = cpf ? formata_cpf(c.digitos) : formata_cnpj(c.digitos);
    return c;
}
