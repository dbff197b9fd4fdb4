// Document numbers are counted in one place, core/numeracao: a count written again elsewhere
// forgets what the one routine refuses (a stored number that is not a number, or too large to
// be followed) and the numbering index it reads.

#include "tests/support/Pastas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The number column of each table numbered as "highest + 1" through core/numeracao.
const QHash<QString, QString> kNumeros = {
    {QStringLiteral("vendas"), QStringLiteral("nvenda")},     {QStringLiteral("vendas_consig"), QStringLiteral("nconsig")},
    {QStringLiteral("prevenda"), QStringLiteral("codigo")},   {QStringLiteral("troca"), QStringLiteral("ntroca")},
    {QStringLiteral("orcamento"), QStringLiteral("norcamento")}, {QStringLiteral("ordemservico"), QStringLiteral("nordem")},
    {QStringLiteral("compras"), QStringLiteral("ncompra")},   {QStringLiteral("cotacao"), QStringLiteral("ncotacao")},
    {QStringLiteral("recargas"), QStringLiteral("nrecarga")}, {QStringLiteral("agenda"), QStringLiteral("codigo")},
    {QStringLiteral("notafiscal"), QStringLiteral("numero")}, {QStringLiteral("nfse"), QStringLiteral("rps")},
};

const QString kNumeracao = QStringLiteral("core/numeracao.");

// The lines (1-based) of `texto` that count a number by hand: a routine of the old name, or a
// statement that takes the first number of a numbered table in descending order (a column or a
// table left as a placeholder counts, since any number could be put there).
std::vector<int> contagens(const QString& texto)
{
    static const QRegularExpression nome(QStringLiteral("proximo_numero"));
    static const QRegularExpression topo(
        QStringLiteral("select\\s+first\\s+\\S+\\s+(?:\\w+\\.)?([%\\w]+)[^;]*?\\bfrom\\s+([%\\w]+)[^;]*?\\bdesc\\b"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<int> r;
    const auto linha = [&](qsizetype pos) { return int(texto.left(pos).count(u'\n')) + 1; };
    for (auto m = nome.globalMatch(texto); m.hasNext();)
        r.push_back(linha(m.next().capturedStart()));
    for (auto m = topo.globalMatch(texto); m.hasNext();) {
        const auto achado = m.next();
        const QString coluna = achado.captured(1).toLower();
        const QString tabela = achado.captured(2).toLower();
        const bool marcador = coluna.startsWith(u'%') || tabela.startsWith(u'%');
        if (marcador || kNumeros.value(tabela) == coluna)
            r.push_back(linha(achado.capturedStart()));
    }
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace

TEST(NumeracaoUnica, TheCheckSeesEveryHandCount)
{
    struct Caso { const char* texto; std::vector<int> linhas; };
    const std::vector<Caso> casos = {
        {"QString proximo_numero(db::Database& db, int empresa)", {1}},
        {"return pedidos::proximo_numero_venda(db, 1);", {1}},
        {"a;\nq(S(\"select first 1 nvenda from vendas where (case when operador is null then\"\n"
         "      \" lpad(empresa, 11, '0') end) starting with :p order by 1 desc\"));",
         {2}},
        {"S(\"SELECT FIRST 1 V.NTROCA FROM TROCA V ORDER BY V.NTROCA DESC\");", {1}},
        {"S(\"select first 5 codigo from prevenda where x order by lpad(codigo, 20, '0') desc\");", {1}},
        {"S(\"select first 1 %1 from %2 where %3 starting with :g order by %3 desc\").arg(c, t, k);", {1}},
        {"S(\"select first 1 numero, chave from notafiscal where chave between :a and :b order by chave desc\");", {1}},
        // the latest row of a table, or a column that is not its number, is no count
        {"S(\"select first 1 idvenda from vendas where nvenda = :n order by idvenda desc\");", {}},
        {"S(\"select first 1 codigo from prodmov where empresa = :e order by empresa desc, codigo desc\");", {}},
        {"S(\"select first 1 nvenda from vendas where idvenda = :id\");", {}},
        {"S(\"select max(nordem) from ordemservico where nserie = :s\");", {}},
        {"x = numeracao::seguinte(db, kNumeracao, empresa);", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(contagens(QString::fromUtf8(c.texto)), c.linhas) << c.texto;
}

TEST(NumeracaoUnica, NoNumberIsCountedOutsideTheNumbering)
{
    const QDir raiz(pasta_fonte());
    QStringList achados;
    int lidos = 0;
    for (const QString& pasta : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pasta == u"tests" || pasta == u"bench" || pasta.startsWith(u"build"))
            continue;
        QDirIterator it(raiz.filePath(pasta), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            const QString arquivo = raiz.relativeFilePath(f.fileName());
            if (arquivo.startsWith(kNumeracao) || !f.open(QIODevice::ReadOnly))
                continue;
            ++lidos;
            for (int l : contagens(QString::fromUtf8(f.readAll())))
                achados << QStringLiteral("%1:%2").arg(arquivo).arg(l);
        }
    }
    EXPECT_GT(lidos, 500);
    EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
}
