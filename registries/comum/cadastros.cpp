#include "registries/comum/cadastros.h"

#include "core/helpers.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/ui/Messages.h"

#include <QLineEdit>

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

void verifica_documento(QLineEdit* documento, bool novo,
                        const std::function<bool(const QString&, const QString&)>& duplicado, const QString& aviso)
{
    if (documento->text().trimmed().isEmpty())
        return;
    const QString d = documento_digitos(documento->text());
    if (d.size() == 11 || d.size() == 14) {
        const bool cpf = d.size() == 11;
        const QString nome = cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
        if (!(cpf ? valida_cpf(d) : valida_cnpj(d)))
            ui::erro(nome + QStringLiteral(" informado INVÁLIDO!"));
        else if (ui::pergunta(QStringLiteral("%1 informado é VÁLIDO\nDeseja formatar o %1?").arg(nome), QStringLiteral("Formatar")))
            documento->setText(cpf ? formata_cpf(d) : formata_cnpj(d));
    } else {
        ui::aviso(QStringLiteral("CPF deve conter 11 dígitos!\nCNPJ deve conter 14 dígitos!"));
    }
    if (!novo)
        return;
    try {
        if (duplicado(d, documento->text()))
            ui::aviso(aviso);
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
    }
}
