#include "registries/comum/cadastros.h"

#include "core/helpers.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"

#include <QRegularExpression>
#include <algorithm>
#include <ibase.h>
#include <iberror.h>

QString proximo_codigo(db::Database& db, const QString& tabela, const QString& coluna, int empresa, int largura)
{
    // Only all-digit codes take part: one typed some other way (older data, imports) would
    // otherwise stop every later save with a conversion error.
    const QVariant maior = db::scalar(db,
                                      QStringLiteral("select max(cast(%2 as bigint)) as numero from %1"
                                                     " where empresa = :pempresa and %2 similar to '[0-9]{1,18}'")
                                          .arg(db::checkIdentifier(tabela), db::checkIdentifier(coluna)),
                                      {{QStringLiteral("pempresa"), empresa}});
    const qint64 excluido = maior_codigo_excluido(db, tabela, empresa);
    const qint64 n = (maior.isNull() ? excluido : std::max<qint64>(maior.toLongLong(), excluido)) + 1;
    return QString::number(n).rightJustified(largura, u'0');
}

qint64 maior_codigo_excluido(db::Database& db, const QString& tabela, int empresa)
{
    return db::scalar(db, QStringLiteral("select codigo from codigos_excluidos where empresa = :pempresa and cadastro = :cadastro"),
                      {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("cadastro"), tabela.toUpper()}})
        .toLongLong();
}

void marca_codigo_excluido(db::Database& db, const QString& tabela, const QString& coluna, const QString& chave,
                           const QVariant& id)
{
    db::Query q(db, QStringLiteral("select %2, empresa from %1 where %3 = :id")
                        .arg(db::checkIdentifier(tabela), db::checkIdentifier(coluna), db::checkIdentifier(chave)));
    q.bind(QStringLiteral("id"), id);
    q.open();
    if (q.eof() || q.value(1).isNull())
        return;
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,18}$"));
    const QString codigo = q.value(0).toString().trimmed();
    const int empresa = q.value(1).toInt();
    q.close();
    if (!digitos.match(codigo).hasMatch())
        return;
    const qint64 n = codigo.toLongLong();
    if (n <= maior_codigo_excluido(db, tabela, empresa))
        return;
    try {
        db::execute(db,
                    QStringLiteral("update or insert into codigos_excluidos (empresa, cadastro, codigo) values (:pempresa, :cadastro,"
                                   " :codigo) matching (empresa, cadastro)"),
                    {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("cadastro"), tabela.toUpper()}, {QStringLiteral("codigo"), n}});
    } catch (const db::Error& e) {
        // the registry's first mark, inserted by another terminal that has not committed yet: the
        // same wait as for a mark it is changing, not a code the user typed twice
        if (!e.isUniqueViolation())
            throw;
        const db::Error conflito(QString(), isc_lock_conflict, e.sqlcode(), {isc_lock_conflict}, e.sistema(), e.tecnico());
        throw conflito.comMensagem(conflito.explicacao());
    }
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
