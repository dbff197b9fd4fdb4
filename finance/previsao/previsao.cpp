#include "finance/previsao/previsao.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"

#include <QHash>
#include <QSet>

namespace previsao {

namespace {

const QString kReceitas = QStringLiteral("Receitas"), kDespesas = QStringLiteral("Despesas");

struct Conta
{
    QVariant codigo; // null: no code, matched by nothing
    QString descricao, tipo;
    bool fluxo = false;
};

// Cents per code and period of one view's open items in the window.
using Somas = QHash<QString, std::vector<money::Centavos>>;

Somas le_somas(db::Database& db, const QString& visao, int empresa, const QDate& inicio, const QDate& fim, Periodo periodo,
               int periodos)
{
    Somas s;
    // the view's name is one of the two in code, never typed text
    db::Query q(db, QStringLiteral("select codhierarquia, datavencto, sum(cast(valortotal * 100 as bigint)) from %1"
                                   " where empresa = :e and datavencto between :i and :f"
                                   " and codhierarquia is not null group by codhierarquia, datavencto")
                        .arg(visao));
    q.bind(QStringLiteral("e"), empresa).bind(QStringLiteral("i"), inicio).bind(QStringLiteral("f"), fim);
    for (q.open(); !q.eof(); q.next()) {
        const QDate d = q.value(1).toDate();
        const int n = periodo == Periodo::Semestral ? (d.year() - inicio.year()) * 12 + d.month() - inicio.month()
                                                    : int(inicio.daysTo(d));
        if (n < 0 || n >= periodos)
            continue;
        auto& v = s[q.value(0).toString()];
        if (v.empty())
            v.resize(size_t(periodos));
        v[size_t(n)] += money::Centavos(q.value(2).toLongLong());
    }
    return s;
}

bool abaixo_de(const QString& codigo, const QString& conta)
{
    if (codigo == conta)
        return true;
    return !conta.isEmpty() && codigo.size() > conta.size() + 1 && codigo.startsWith(conta)
           && codigo[conta.size()] == u'.';
}

} // namespace

QString cabecalho_mes(const QDate& d)
{
    static const char* const meses[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    return QStringLiteral("%1/%2").arg(QLatin1String(meses[d.month() - 1])).arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString cabecalho_dia(const QDate& d)
{
    static const QString dias[] = {QStringLiteral("Segunda-Feira"), QStringLiteral("Terça-Feira"), QStringLiteral("Quarta-Feira"),
                                   QStringLiteral("Quinta-Feira"),  QStringLiteral("Sexta-Feira"), QStringLiteral("Sábado"),
                                   QStringLiteral("Domingo")};
    return dias[d.dayOfWeek() - 1] + u'\n' + d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString formata(money::Centavos valor) { return report::formatUnits(valor.valor(), 2, QStringLiteral("R$ #,##0.00")); }

Demonstrativo calcula(db::Database& db, int empresa, Periodo periodo, const QDate& hoje)
{
    Demonstrativo r;
    const bool semestral = periodo == Periodo::Semestral;
    const int periodos = semestral ? 6 : 7;
    const QDate inicio = semestral ? QDate(hoje.year(), hoje.month(), 1) : hoje;
    const QDate fim = semestral ? inicio.addMonths(6).addDays(-1) : hoje.addDays(6);
    for (int n = 0; n < periodos; ++n)
        r.cabecalhos << (semestral ? cabecalho_mes(inicio.addMonths(n)) : cabecalho_dia(hoje.addDays(n)));

    std::vector<Conta> contas;
    {
        db::Query q(db, QStringLiteral("select codhierarquia, descricao, tipo, fluxo from planodeconta"
                                       " where tipo in ('Despesas', 'Receitas')"
                                       " order by case when tipo = 'Despesas' then 0 else 1 end, codhierarquia, descricao, idplanoconta"));
        for (q.open(); !q.eof(); q.next())
            contas.push_back({q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toString() == QLatin1String("sim")});
    }
    const Somas pagar = le_somas(db, QStringLiteral("contasapagplanoconta"), empresa, inicio, fim, periodo, periodos);
    const Somas receber = le_somas(db, QStringLiteral("contasarecplanoconta"), empresa, inicio, fim, periodo, periodos);

    QSet<QString> codigosDespesa, codigosReceita; // each code once: an item counts once in the final line
    for (const Conta& c : contas) {
        if (c.codigo.isNull() || (!semestral && !c.fluxo))
            continue;
        (c.tipo == kDespesas ? codigosDespesa : codigosReceita).insert(c.codigo.toString());
    }
    for (const Conta& c : contas) {
        if (!c.fluxo)
            continue;
        Linha l;
        l.descricao = c.descricao;
        l.grupo = c.tipo;
        l.valores.resize(size_t(periodos));
        if (!c.codigo.isNull()) {
            const QString codigo = c.codigo.toString();
            l.recuo = std::max<int>(0, int(codigo.size()) - 1);
            const Somas& s = c.tipo == kDespesas ? pagar : receber;
            for (auto it = s.begin(); it != s.end(); ++it)
                if (abaixo_de(it.key(), codigo))
                    for (int n = 0; n < periodos; ++n)
                        l.valores[size_t(n)] += it.value()[size_t(n)];
        }
        r.linhas.push_back(std::move(l));
    }
    r.saldo.resize(size_t(periodos));
    const auto soma = [&](const Somas& s, const QSet<QString>& codigos, int sinal) {
        for (auto it = s.begin(); it != s.end(); ++it)
            if (codigos.contains(it.key()))
                for (int n = 0; n < periodos; ++n)
                    r.saldo[size_t(n)] += money::Centavos(sinal * it.value()[size_t(n)].valor());
    };
    soma(receber, codigosReceita, 1);
    soma(pagar, codigosDespesa, -1);
    return r;
}

} // namespace previsao
