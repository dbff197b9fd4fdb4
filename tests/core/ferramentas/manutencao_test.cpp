#include "core/ferramentas/ManutTabelasForm.h"
#include "core/ferramentas/manutencao.h"
#include "platform/db/Catalog.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <iostream>
#include <set>

namespace {

// The tables an item's statements name.
QStringList tabelas(const manutencao::Item& item)
{
    QStringList r;
    static const QRegularExpression re(QStringLiteral("delete from (\\w+)"));
    for (const QString& c : item.comandos)
        r << re.match(c).captured(1).toUpper();
    return r;
}

// One row inserted by the test: where it is and whether the purge of company 1 must take it.
struct Linha
{
    QString tabela;
    QString chave;
    qint64 id;
    int empresa; // the company the row belongs to, through its own column or its owner row
};

} // namespace

// Every table any item touches gets one row of company 1 and one of company 2 (contracts and
// account movements through their client or account); the columns the test does not care
// about are filled from the catalogue so the test follows the schema as it grows.
class ManutencaoTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        cat_ = std::make_unique<db::Catalog>(db);
        for (int empresa : {1, 2}) {
            const qint64 cli = insere(QStringLiteral("CLIENTES"), empresa, {});
            const qint64 conta = insere(QStringLiteral("CONTAS"), empresa, {});
            // a contract row of company 1's client that carries company 2's id still goes
            insere(QStringLiteral("CONTRATOSCLI"), empresa, {{QStringLiteral("IDCLIENTE"), cli}, {QStringLiteral("EMPRESA"), 3 - empresa}});
            insere(QStringLiteral("ICONTAS"), empresa, {{QStringLiteral("IDCONTA"), conta}});
            // the months billed go by the instalment they posted
            insere(QStringLiteral("CONTRATOS_FATURADOS"), empresa, {{QStringLiteral("IDCONTAREC"), insere(QStringLiteral("CONTASREC"), empresa, {})}});
            insere(QStringLiteral("CONTASPAGFIXA_LANCADAS"), empresa,
                   {{QStringLiteral("IDCONTAPAG"), insere(QStringLiteral("CONTASPAG"), empresa, {})}});
        }
        std::set<QString> feitas{QStringLiteral("CLIENTES"), QStringLiteral("CONTAS"), QStringLiteral("CONTRATOSCLI"),
                                 QStringLiteral("ICONTAS"), QStringLiteral("CONTASREC"), QStringLiteral("CONTASPAG"),
                                 QStringLiteral("CONTRATOS_FATURADOS"), QStringLiteral("CONTASPAGFIXA_LANCADAS")};
        for (const manutencao::Item& item : manutencao::itens())
            for (const QString& t : tabelas(item))
                if (feitas.insert(t).second)
                    for (int empresa : {1, 2})
                        insere(t, empresa, {});
        db.transaction().commit();
    }

    // Inserts a row with `valores`, the company column set, and every other NOT NULL column
    // filled with a unique value of its type. Nothing when the table does not exist yet.
    qint64 insere(const QString& tabela, int empresa, QVariantHash valores)
    {
        if (!cat_->hasTable(tabela)) {
            faltam_.insert(tabela);
            return 0;
        }
        for (const char* c : {"EMPRESA", "IDEMPRESA"})
            if (cat_->hasColumn(tabela, QString::fromLatin1(c)) && !valores.contains(QString::fromLatin1(c)))
                valores.insert(QString::fromLatin1(c), empresa);
        QString chave = db::scalar(db, QStringLiteral(
            "select trim(s.rdb$field_name) from rdb$relation_constraints rc join rdb$index_segments s"
            " on s.rdb$index_name = rc.rdb$index_name where rc.rdb$relation_name = :t and rc.rdb$constraint_type = 'PRIMARY KEY'"),
            {{QStringLiteral("t"), tabela}}).toString();
        if (chave.isEmpty()) // a table without a primary key: its first column is its id
            chave = db::scalar(db, QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = :t"
                                                  " order by rdb$field_position rows 1"),
                               {{QStringLiteral("t"), tabela}}).toString();
        const qint64 id = ++contador_;
        valores.insert(chave, id);
        db::Query q(db, QStringLiteral(
            "select trim(rf.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$character_length, 0)"
            " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
            " where rf.rdb$relation_name = :t and coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0) = 1"
            " and rf.rdb$default_source is null and f.rdb$default_source is null"));
        q.bind(QStringLiteral("t"), tabela);
        for (q.open(); !q.eof(); q.next()) {
            const QString col = q.value(0).toString();
            if (valores.contains(col))
                continue;
            switch (q.value(1).toInt()) {
            case 12: case 35: valores.insert(col, QDate(2024, 1, 1)); break;
            case 14: case 37: valores.insert(col, QString::number(id).right(std::max(1, q.value(2).toInt()))); break;
            case 261: valores.insert(col, QStringLiteral("x")); break;
            default: valores.insert(col, ++contador_); break;
            }
        }
        QStringList cols, params;
        for (auto it = valores.begin(); it != valores.end(); ++it) {
            if (!cat_->hasColumn(tabela, it.key()))
                continue;
            cols << it.key();
            params << QStringLiteral(":p%1").arg(params.size());
        }
        QVariantHash bind;
        QStringList aspas;
        for (int k = 0; k < cols.size(); ++k) {
            bind.insert(QStringLiteral("p%1").arg(k), valores.value(cols[k]));
            aspas << u'"' + cols[k] + u'"';
        }
        db::execute(db, QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, aspas.join(u','), params.join(u',')), bind);
        linhas_.push_back({tabela, chave, id, empresa});
        return id;
    }

    bool existe(db::Database& d, const Linha& l)
    {
        return db::scalar(d, QStringLiteral("select count(*) from %1 where %2 = :id").arg(l.tabela, l.chave),
                          {{QStringLiteral("id"), l.id}}).toInt() == 1;
    }

    std::unique_ptr<db::Catalog> cat_;
    std::vector<Linha> linhas_;
    std::set<QString> faltam_;
    qint64 contador_ = 1000;
};

class ManutencaoItemTest : public ManutencaoTest, public ::testing::WithParamInterface<int>
{
};

// Each item deletes company 1's rows of its own tables and nothing else.
TEST_P(ManutencaoItemTest, DeletesItsTablesOfTheCompanyOnly)
{
    const int i = GetParam();
    const manutencao::Item& item = manutencao::itens().at(size_t(i));
    SCOPED_TRACE(item.texto.toStdString());
    const QStringList proprias = tabelas(item);
    QStringList ausentes;
    static const QRegularExpression re(QStringLiteral("delete from (\\w+) where (\\w+) "));
    for (const QString& c : item.comandos) {
        const auto m = re.match(c);
        const QString t = m.captured(1).toUpper(), col = m.captured(2).toUpper();
        if (!cat_->hasTable(t))
            ausentes << t;
        else if (!cat_->hasColumn(t, col))
            ausentes << t + u'.' + col;
    }
    ASSERT_TRUE(ausentes.isEmpty()) << ausentes.join(QStringLiteral(", ")).toStdString();
    manutencao::exclui(db, i, 1);
    auto outro = segundoTerminal(); // what was committed
    for (const Linha& l : linhas_) {
        const bool vai = l.empresa == 1 && proprias.contains(l.tabela);
        EXPECT_EQ(existe(*outro, l), !vai) << l.tabela.toStdString() << " empresa " << l.empresa;
    }
}

INSTANTIATE_TEST_SUITE_P(Itens, ManutencaoItemTest, ::testing::Range(0, 13));

// An item is one unit of work: a delete refused halfway (a row another terminal holds) undoes
// the item's earlier deletes, and the form shows the database's message.
TEST_F(ManutencaoTest, RefusedDeleteLeavesNothingDeleted)
{
    auto outro = segundoTerminal();
    db::execute(*outro, QStringLiteral("update clientes set razao = 'OCUPADO' where empresa = 1"));

    UiScript script;
    TManutTabelasForm f(db, 1);
    f.show();
    f.findChild<QRadioButton*>(QStringLiteral("rb_tabela0"))->setChecked(true);
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bt_excluir")), Qt::LeftButton);
    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_EQ(script.messages()[0].text,
              QStringLiteral("Confirma exclusão da tabela selecionada ?\nTabela: Clientes\nEmpresa: 1 - EMPRESA MODELO"));
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(script.messages()[1].title, QStringLiteral("ERRO"));
    EXPECT_TRUE(script.messages()[1].text.contains(QStringLiteral("conflict"))) << script.messages()[1].text.toStdString();
    for (const Linha& l : linhas_)
        EXPECT_TRUE(existe(db, l)) << l.tabela.toStdString();
    outro->transaction().rollback();
}

TEST_F(ManutencaoTest, FormAsksFirstAndReportsSuccess)
{
    UiScript script;
    TManutTabelasForm f(db, 1);
    f.show();
    auto* excluir = f.findChild<QPushButton*>(QStringLiteral("bt_excluir"));
    QTest::mouseClick(excluir, Qt::LeftButton); // nothing chosen: said, nothing asked
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Selecione a tabela a excluir.")});
    script.clear();

    f.findChild<QRadioButton*>(QStringLiteral("rb_tabela0"))->setChecked(true);
    script.answer(ui::Answer::No);
    QTest::mouseClick(excluir, Qt::LeftButton);
    ASSERT_EQ(script.messages().size(), 1);
    for (const Linha& l : linhas_)
        EXPECT_TRUE(existe(db, l));

    script.clear();
    QTest::mouseClick(excluir, Qt::LeftButton);
    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_EQ(script.messages()[1].text, QStringLiteral("Tabela de Clientes excluída com sucesso."));
    EXPECT_EQ(script.messages()[1].title, QStringLiteral("Sucesso"));
    // committed: another terminal no longer sees company 1's clients
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select count(*) from clientes where empresa = 1")).toInt(), 0);
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select count(*) from clientes where empresa = 2")).toInt(), 1);

}
