// docs/colunas.txt lists every table's columns as a new database has them, so a developer reads
// one file instead of the base DDL, the upkeep files and the versions together.

#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kArquivo = pasta_fonte() + QStringLiteral("/docs/colunas.txt");
const QString kComoGerar = QStringLiteral("zbuild colunas");

QString tipo(const db::Row& c)
{
    const int t = c.value(2).toInt(), sub = c.value(3).toInt(), escala = -c.value(7).toInt();
    const int precisao = c.value(6).toInt(), chars = c.value(5).toInt();
    if ((t == 7 || t == 8 || t == 16) && (sub == 1 || sub == 2 || escala > 0))
        return QStringLiteral("%1(%2,%3)").arg(sub == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC")).arg(precisao).arg(escala);
    switch (t) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 16: return QStringLiteral("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 23: return QStringLiteral("BOOLEAN");
    case 14: return QStringLiteral("CHAR(%1)").arg(chars);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(chars);
    case 261: return sub == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB");
    }
    return QStringLiteral("TIPO %1").arg(t);
}

// The listing of a database: each table, then its columns in name order (two developers adding a
// column to one table rarely touch the same line).
QString listagem(db::Database& base)
{
    db::Query q(base, QStringLiteral(
        "select trim(r.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$field_sub_type,"
        " f.rdb$field_length, f.rdb$character_length, f.rdb$field_precision, f.rdb$field_scale, rf.rdb$null_flag"
        " from rdb$relations r join rdb$relation_fields rf on rf.rdb$relation_name = r.rdb$relation_name"
        " join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
        " where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null"
        " order by 1, 2"));
    q.open();
    QStringList l{QStringLiteral("# Every table's columns as a new database has them. Generated: do not edit; after a schema"),
                  QStringLiteral("# change run `%1` and commit this file.").arg(kComoGerar)};
    QString tabela;
    for (const db::Row& c : q.fetchAll()) {
        if (c.value(0).toString() != tabela) {
            tabela = c.value(0).toString();
            l << QString() << tabela;
        }
        l << QStringLiteral("    %1 %2%3").arg(c.value(1).toString(), tipo(c),
                                               c.value(8).toInt() == 1 ? QStringLiteral(" NOT NULL") : QString());
    }
    return l.join(u'\n') + u'\n';
}

class Colunas : public DbTest
{
};

TEST_F(Colunas, TheListingOfEveryTablesColumnsMatchesANewDatabase)
{
    const QString atual = listagem(db);
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_COLUNAS")) {
        QFile f(kArquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(atual.toUtf8());
        return;
    }
    QFile f(kArquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "docs/colunas.txt is missing: run `" << kComoGerar.toStdString()
                                             << "` in your worktree and commit docs/colunas.txt";
    const QStringList gravado = QString::fromUtf8(f.readAll()).split(u'\n');
    const QStringList novo = atual.split(u'\n');
    if (gravado == novo)
        return;
    // the first difference, with its table, so the message tells what changed
    int i = 0;
    while (i < gravado.size() && i < novo.size() && gravado[i] == novo[i])
        ++i;
    QString tabela;
    for (int j = std::min(i, int(novo.size()) - 1); j >= 0 && tabela.isEmpty(); --j)
        if (!novo[j].startsWith(u' ') && !novo[j].startsWith(u'#'))
            tabela = novo[j];
    ADD_FAILURE() << "docs/colunas.txt is stale (first difference at line " << i + 1 << ", table " << tabela.toStdString()
                  << ": file has \"" << gravado.value(i).toStdString() << "\", a new database \"" << novo.value(i).toStdString()
                  << "\").\nRegenerate it: run `" << kComoGerar.toStdString()
                  << "` in your worktree, then commit docs/colunas.txt.";
}

// The upkeep runs its files core first, then each subsystem, each in the order of their names. A
// column before the CREATE TABLE of its table would wait a whole start, and an index before the
// column it covers would stop the upkeep: whatever file a developer puts them in, the order holds.
TEST_F(Colunas, UpkeepStepsComeAfterTheTablesAndColumnsTheyNeed)
{
    registra_scripts_do_banco();
    const auto& passos = passos_estrutura();
    QHash<QString, int> tabelas, colunas;
    for (int i = 0; i < int(passos.size()); ++i) {
        const PassoEstrutura& p = passos[size_t(i)];
        if (p.tipo == PassoEstrutura::Tipo::Tabela)
            tabelas.insert(p.nome, i);
        else if (p.tipo == PassoEstrutura::Tipo::Coluna && !colunas.contains(p.objeto()))
            colunas.insert(p.objeto(), i);
    }
    static const QRegularExpression campos(QStringLiteral("\\(([\\w\\s,]+)\\)\\s*$"));
    for (int i = 0; i < int(passos.size()); ++i) {
        const PassoEstrutura& p = passos[size_t(i)];
        if (p.tipo == PassoEstrutura::Tipo::Coluna) {
            EXPECT_LT(tabelas.value(p.nome, -1), i) << p.objeto().toStdString() << " comes before its table";
        }
        if (p.tipo != PassoEstrutura::Tipo::Indice)
            continue;
        const auto m = campos.match(p.texto1);
        for (const QString& c : m.captured(1).split(u',', Qt::SkipEmptyParts)) {
            const QString coluna = p.coluna + u'.' + c.trimmed().toUpper();
            EXPECT_LT(colunas.value(coluna, -1), i) << p.nome.toStdString() << " comes before " << coluna.toStdString();
        }
    }
}

} // namespace
