#include "reports/base/relatorios_base.h"

#include "platform/db/Query.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <variant>

ComandoRelatorio& ComandoRelatorio::empresas(const QString& coluna, const QList<int>& ids)
{
    if (ids.isEmpty())
        return *this;
    QStringList nomes;
    for (int i = 0; i < ids.size(); ++i) {
        const QString nome = QStringLiteral("empresa%1").arg(i + 1);
        nomes << u':' + nome;
        c_.parametros.insert(nome, ids[i]);
    }
    c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" in (") + nomes.join(QStringLiteral(", ")) + u')';
    return *this;
}

ComandoRelatorio& ComandoRelatorio::igual(const QString& coluna, const QString& param, const QString& valor)
{
    if (valor.isEmpty())
        return *this;
    c_.parametros.insert(param, valor);
    c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" = ") + db::searchParam(param);
    return *this;
}

ComandoRelatorio& ComandoRelatorio::igual(const QString& coluna, const QString& param, std::optional<qlonglong> valor)
{
    if (!valor)
        return *this;
    // a number past the column's range finds nothing instead of failing
    c_.parametros.insert(param, *valor);
    c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" = cast(:") + param + QStringLiteral(" as bigint)");
    return *this;
}

ComandoRelatorio& ComandoRelatorio::como(const QString& coluna, const QString& param, const QString& valor)
{
    if (valor.isEmpty())
        return *this;
    c_.parametros.insert(param, valor);
    c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" like ") + db::searchParam(param);
    return *this;
}

ComandoRelatorio& ComandoRelatorio::terminaCom(const QString& coluna, const QString& param, const QString& texto)
{
    if (texto.isEmpty())
        return *this;
    c_.parametros.insert(param, u'%' + db::likeEscape(texto));
    c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" like ") + db::searchParam(param) + QStringLiteral(" escape '\\'");
    return *this;
}

ComandoRelatorio& ComandoRelatorio::contem(const QString& coluna, const QString& param, const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty())
        return *this;
    c_.parametros.insert(param, u'%' + db::likeEscape(t) + u'%');
    c_.sql += QStringLiteral(" and upper(") + coluna + QStringLiteral(") like ") + db::searchParam(param) + QStringLiteral(" escape '\\'");
    return *this;
}

ComandoRelatorio& ComandoRelatorio::terminaEm(const QString& coluna, const QString& param, const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty())
        return *this;
    c_.parametros.insert(param, u'%' + db::likeEscape(t));
    c_.sql += QStringLiteral(" and upper(") + coluna + QStringLiteral(") like ") + db::searchParam(param) + QStringLiteral(" escape '\\'");
    return *this;
}

ComandoRelatorio& ComandoRelatorio::condicao(const QString& condicao, const QString& param, const QVariant& valor)
{
    if (valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty()))
        return *this;
    c_.parametros.insert(param, valor);
    c_.sql += QStringLiteral(" and ") + condicao;
    return *this;
}

ComandoRelatorio& ComandoRelatorio::periodo(const QString& coluna, const QString& param, const QDate& de, const QDate& ate,
                                             DataVazia vazia)
{
    if (de.isNull() && vazia == DataVazia::PontaAberta && !ate.isNull()) {
        c_.parametros.insert(param + u'2', ate);
        c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" <= :") + param + u'2';
        return *this;
    }
    if (de.isNull())
        return *this;
    c_.parametros.insert(param + u'1', de);
    if (ate.isNull()) {
        c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" >= :") + param + u'1';
        return *this;
    }
    c_.parametros.insert(param + u'2', ate);
    c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" between :") + param + QStringLiteral("1 and :") + param + u'2';
    return *this;
}

namespace {
// The database's texts collate by the Unicode collation algorithm's root order (case and accents
// count, after the letters themselves), as this ICU collator does.
const QCollator& colacao()
{
    static const QCollator c = [] {
        QCollator r(QLocale(QLocale::English, QLocale::UnitedStates));
        r.setCaseSensitivity(Qt::CaseSensitive);
        r.setNumericMode(false);
        r.setIgnorePunctuation(false);
        return r;
    }();
    return c;
}

// Places in the collation of the printable ASCII characters but the lowercase letters, from 1;
// 0 for any other. Each of them has a primary weight of its own there, so two such texts compare
// as the sequences of their characters' places do, and a key of those places (a few bytes, no
// collator call) orders them as the collator's key would. Lowercase letters share their weight
// with the capitals and differ only by case, which the places cannot tell; they stay out.
const std::array<unsigned char, 128>& lugares_ascii()
{
    static const std::array<unsigned char, 128> lugares = [] {
        std::array<unsigned char, 128> r{};
        QString cs;
        for (char16_t c = 0x20; c < 0x7f; ++c)
            if (c < u'a' || c > u'z')
                cs += QChar(c);
        std::sort(cs.begin(), cs.end(), [](QChar a, QChar b) { return colacao().compare(QString(a), QString(b)) < 0; });
        for (qsizetype i = 0; i < cs.size(); ++i) {
            // two with one weight would make the places lie: then every text takes the collator
            if (i > 0 && colacao().compare(QString(cs[i - 1]), QString(cs[i])) >= 0)
                return std::array<unsigned char, 128>{};
            r[cs[i].unicode()] = static_cast<unsigned char>(i + 1);
        }
        return r;
    }();
    return lugares;
}

// The places of a text's characters (trailing blanks aside), or nothing when one has none.
std::optional<std::string> chave_ascii(const QString& t)
{
    const auto& lugares = lugares_ascii();
    std::string k;
    k.reserve(size_t(t.size()));
    for (const QChar c : sem_brancos_finais(t)) {
        const char16_t u = c.unicode();
        if (u >= 128 || !lugares[u])
            return std::nullopt;
        k += char(lugares[u]);
    }
    return k;
}

// A value as the engine orders it: empty, a text's collation key without its trailing blanks (or
// its characters' places, see lugares_ascii), or a number.
using ChaveOrdem = std::variant<std::monostate, QCollatorSortKey, double, std::string>;

ChaveOrdem chave_ordem(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return colacao().sortKey(sem_brancos_finais(v.toString()));
    case QMetaType::QDate:
        return double(v.toDate().toJulianDay());
    case QMetaType::QDateTime:
        return double(v.toDateTime().toMSecsSinceEpoch());
    case QMetaType::QTime:
        return double(v.toTime().msecsSinceStartOfDay());
    default:
        return v.toDouble();
    }
}

int compara_chaves(const ChaveOrdem& a, const ChaveOrdem& b)
{
    if (a.index() != b.index()) // empty first; a column holds one kind otherwise
        return a.index() < b.index() ? -1 : 1;
    if (const auto* x = std::get_if<std::string>(&a))
        return x->compare(std::get<std::string>(b));
    if (const auto* x = std::get_if<QCollatorSortKey>(&a))
        return x->compare(std::get<QCollatorSortKey>(b));
    if (const auto* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return *x < y ? -1 : y < *x ? 1 : 0;
    }
    return 0;
}

// The keys of one column, chaves[i * passo]: the places' keys while every text has them, the
// collator's for all once one has not (the two kinds do not compare).
void chaves_da_coluna(const std::vector<QVariantList>& linhas, int coluna, ChaveOrdem* chaves, size_t passo)
{
    for (size_t i = 0; i < linhas.size(); ++i) {
        const QVariant v = linhas[i].value(coluna);
        if (v.metaType().id() != QMetaType::QString || v.isNull()) {
            chaves[i * passo] = chave_ordem(v);
            continue;
        }
        std::optional<std::string> k = chave_ascii(v.toString());
        if (!k) {
            for (size_t j = 0; j < linhas.size(); ++j)
                chaves[j * passo] = chave_ordem(linhas[j].value(coluna));
            return;
        }
        chaves[i * passo] = std::move(*k);
    }
}
} // namespace

QString sem_brancos_finais(const QString& t)
{
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == u' ')
        --n;
    return t.left(n);
}

int compara_como_banco(const QVariant& a, const QVariant& b)
{
    if (a.metaType().id() == QMetaType::QString && b.metaType().id() == QMetaType::QString) {
        const QString x = a.toString(), y = b.toString();
        return x == y ? 0 : colacao().compare(sem_brancos_finais(x), sem_brancos_finais(y));
    }
    return compara_chaves(chave_ordem(a), chave_ordem(b));
}

void ordena_como_banco(std::vector<QVariantList>& linhas, const std::vector<ColunaOrdem>& ordem)
{
    if (ordem.empty() || linhas.size() < 2)
        return;
    // each value's key made once, not at every comparison
    const size_t k = ordem.size();
    std::vector<ChaveOrdem> chaves(linhas.size() * k);
    for (size_t j = 0; j < k; ++j)
        chaves_da_coluna(linhas, ordem[j].coluna, chaves.data() + j, k);
    std::vector<size_t> pos(linhas.size());
    std::iota(pos.begin(), pos.end(), size_t(0));
    std::stable_sort(pos.begin(), pos.end(), [&](size_t a, size_t b) {
        for (size_t j = 0; j < k; ++j)
            if (const int c = compara_chaves(chaves[a * k + j], chaves[b * k + j]))
                return ordem[j].desc ? c > 0 : c < 0;
        return false;
    });
    std::vector<QVariantList> ordenadas;
    ordenadas.reserve(linhas.size());
    for (size_t i : pos)
        ordenadas.push_back(std::move(linhas[i]));
    linhas = std::move(ordenadas);
}

QStringList razoes_empresas(db::Database& db, const QList<int>& ids)
{
    const db::Consulta c = ComandoRelatorio(QStringLiteral("select razao from empresa where idempresa is not null"))
                               .empresas(QStringLiteral("idempresa"), ids)
                               .consulta();
    QStringList nomes;
    for (const QVariantMap& linha : db::le_linhas(db, c.sql, c.parametros))
        if (!linha.value(QStringLiteral("RAZAO")).toString().isEmpty())
            nomes << linha.value(QStringLiteral("RAZAO")).toString();
    return nomes;
}

std::optional<QString> funcionario_no_papel(db::Database& db, int empresa, const QString& papel, int idfuncionario)
{
    // the column comes from this fixed list, never from the caller's text
    static const QStringList papeis{QStringLiteral("VENDEDOR"), QStringLiteral("TECNICO")};
    const qsizetype i = papeis.indexOf(papel.toUpper());
    if (i < 0)
        return std::nullopt;
    db::Query q(db, QStringLiteral("select idfuncionario, nome from funcionarios where empresa = :pempresa and ") + papeis[i]
                        + QStringLiteral(" = 'Sim' and idfuncionario = :id"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.bind(QStringLiteral("id"), idfuncionario);
    q.open();
    if (q.eof() || q.value(0).toInt() == 0)
        return std::nullopt;
    return q.value(1).toString();
}
