#include "finance/ofx/importacao.h"

#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <QCryptographicHash>
#include <QHash>

namespace ofx {

namespace {
constexpr int kNdoc = 20;
constexpr int kDescricao = 150;
constexpr int kHistoricoImp = 200;
} // namespace

QString chave_transacao(const QString& fitid)
{
    if (fitid.size() <= kNdoc)
        return fitid;
    const QByteArray h = QCryptographicHash::hash(fitid.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("#") + QString::fromLatin1(h.left(kNdoc - 1));
}

namespace {
QString digitos(const QString& t)
{
    QString d;
    for (QChar c : t)
        if (c.isDigit())
            d += c;
    while (d.startsWith(u'0'))
        d.remove(0, 1);
    return d;
}
} // namespace

bool conta_confere(const QString& acctid, const QString& numero, const QString& digito)
{
    const QString extrato = digitos(acctid);
    const QString conta = digitos(numero);
    if (extrato.isEmpty() || conta.isEmpty())
        return true;
    const QString comDigito = digitos(numero + digito);
    return extrato.endsWith(conta) || extrato.endsWith(comDigito);
}

bool conta_confere(db::Database& db, int idconta, const QString& acctid)
{
    db::Query q(db, QStringLiteral("select numero, numerodig from contas where idconta = :id"));
    q.bind(QStringLiteral("id"), idconta);
    q.open();
    if (q.eof())
        return true;
    return conta_confere(acctid, q.value(0).toString(), q.value(1).toString());
}

std::pair<QDate, QDate> periodo_extrato(const Extrato& extrato)
{
    QDate de, ate;
    for (const Movimento& m : extrato.movimentos) {
        if (!m.data.isValid())
            continue;
        if (!de.isValid() || m.data < de)
            de = m.data;
        if (!ate.isValid() || m.data > ate)
            ate = m.data;
    }
    return {de, ate};
}

ResultadoImportacao importa_extrato(db::Database& db, int idconta, const Extrato& extrato, const QString& login)
{
    ResultadoImportacao r;
    db::emUnidade(db, [&] {
        db::Query porId(db, QStringLiteral("select first 1 idiconta from icontas where idconta = :c and ndoc = :id"));
        // imported rows without an id: NDOC empty and the memo kept in HISTORICOIMP
        db::Query semId(db, QStringLiteral("select count(*) from icontas where idconta = :c and data = :d"
                                           " and round(valor * 100) = :v and coalesce(ndoc, '') = ''"
                                           " and historicoimp is not null and historicoimp = :m"));
        QHash<QString, int> anteriores; // rows of earlier imports not yet matched, by date|amount|memo
        for (const Movimento& m : extrato.movimentos) {
            const QString memo = m.memo.left(kHistoricoImp);
            if (!m.id.isEmpty()) {
                porId.bind(QStringLiteral("c"), idconta).bind(QStringLiteral("id"), chave_transacao(m.id));
                porId.open();
                const bool existe = !porId.eof();
                porId.close();
                if (existe) {
                    ++r.ignorados;
                    continue;
                }
            } else {
                const QString chave = m.data.toString(Qt::ISODate) + u'|' + QString::number(m.valor.valor()) + u'|' + memo;
                auto it = anteriores.find(chave);
                if (it == anteriores.end()) {
                    // counted before this import writes any row of the same kind
                    semId.bind(QStringLiteral("c"), idconta)
                        .bind(QStringLiteral("d"), m.data)
                        .bind(QStringLiteral("v"), qlonglong(m.valor.valor())) // whole cents, exact
                        .bind(QStringLiteral("m"), memo);
                    semId.open();
                    it = anteriores.insert(chave, semId.value(0).toInt());
                    semId.close();
                }
                if (it.value() > 0) {
                    --it.value();
                    ++r.ignorados;
                    continue;
                }
            }
            db::Record i(db, QStringLiteral("ICONTAS"), QStringLiteral("IDICONTA"), QStringLiteral("GEN_ICONTAS_ID"));
            i.setValue(QStringLiteral("IDCONTA"), idconta);
            i.setValue(QStringLiteral("DESCRICAO"), m.memo.left(kDescricao));
            i.setValue(QStringLiteral("HISTORICOIMP"), memo);
            i.setValue(QStringLiteral("DATA"), m.data);
            i.setValue(QStringLiteral("VALOR"), m.valor.reais());
            if (!m.id.isEmpty())
                i.setValue(QStringLiteral("NDOC"), chave_transacao(m.id));
            i.setValue(QStringLiteral("USUARIO"), login.left(50));
            i.setValue(QStringLiteral("CONCILIADA"), 1);
            i.insert();
            ++r.importados;
        }
    });
    return r;
}

std::vector<Extrato> extratos_da_conta(db::Database& db, int idconta, const std::vector<Extrato>& extratos, QStringList* deixadas)
{
    db::Query q(db, QStringLiteral("select nome, numero, numerodig from contas where idconta = :id"));
    q.bind(QStringLiteral("id"), idconta);
    q.open();
    const QString nome = q.eof() ? QString() : q.value(0).toString().trimmed();
    const QString numero = q.eof() ? QString() : q.value(1).toString(), digito = q.eof() ? QString() : q.value(2).toString();
    q.close();
    std::vector<Extrato> r;
    QStringList daConta, todas;
    for (const Extrato& e : extratos) {
        todas << e.conta.trimmed();
        if (conta_confere(e.conta, numero, digito)) {
            r.push_back(e);
            daConta << e.conta.trimmed();
        } else if (deixadas) {
            *deixadas << e.conta.trimmed();
        }
    }
    // one statement is booked as it always was; among several, only the account's number tells
    // which is this account's, and a number every statement matches tells nothing
    if (extratos.size() > 1) {
        const QString onde = QStringLiteral("Informe o número da conta, com o dígito, no Cadastro de Contas (Tabelas Financeiro > Contas, campos "
                                            "\"Conta:\" e \"Digito:\") e importe o arquivo novamente. Nada foi importado.");
        if (digitos(numero).isEmpty())
            throw Erro(QStringLiteral("O arquivo tem extratos de mais de uma conta (%1) e a conta %2 não tem número cadastrado "
                                      "para escolher o seu.\n")
                           .arg(todas.join(QStringLiteral(", ")), nome)
                       + onde);
        if (r.size() > 1)
            throw Erro(QStringLiteral("Mais de um extrato do arquivo (contas %1) confere com o número da conta %2 (%3).\n")
                           .arg(daConta.join(QStringLiteral(", ")), nome, (numero + u' ' + digito).trimmed())
                       + onde);
    }
    return r;
}

ResultadoImportacao importa_extratos(db::Database& db, int idconta, const std::vector<Extrato>& extratos, const QString& login)
{
    return db::emUnidade(db, [&] {
        ResultadoImportacao total;
        for (const Extrato& e : extratos) {
            const ResultadoImportacao r = importa_extrato(db, idconta, e, login);
            total.importados += r.importados;
            total.ignorados += r.ignorados;
        }
        return total;
    });
}

std::pair<QDate, QDate> periodo_extratos(const std::vector<Extrato>& extratos)
{
    QDate de, ate;
    for (const Extrato& e : extratos) {
        const auto [d, a] = periodo_extrato(e);
        if (d.isValid() && (!de.isValid() || d < de))
            de = d;
        if (a.isValid() && (!ate.isValid() || a > ate))
            ate = a;
    }
    return {de, ate};
}

} // namespace ofx
