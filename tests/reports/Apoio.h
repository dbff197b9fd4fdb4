#pragma once

#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Messages.h"
#include "tests/support/PdfText.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/QtText.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <optional>
#include <type_traits>
#include <vector>

// Takes the previews the code under test opens: keeps the document and runs `naPrevia` on the
// dialog; any other dialog goes to `outros` (inherited).
class Previas : public Dialogos
{
public:
    std::vector<report::Document> docs;
    std::function<void(report::PreviewDialog&)> naPrevia;

    explicit Previas(QString pasta) : pasta_(std::move(pasta))
    {
        quando<report::PreviewDialog>(
            [this](report::PreviewDialog& p) {
                docs.push_back(p.document());
                if (naPrevia)
                    naPrevia(p);
            },
            Janela::Oculta);
    }

    // The text of the last preview's PDF (all pages, or page `pagina`).
    QString texto(int pagina = 0)
    {
        if (docs.empty())
            return {};
        const QString arq = pasta_ + QStringLiteral("/previa%1.pdf").arg(docs.size());
        EXPECT_TRUE(docs.back().savePdf(arq));
        return simples(pdfText(arq, pagina));
    }

private:
    QString pasta_;
};

// The values of `coluna` in the rows a report's statement finds, after checking that the
// statement's text holds no value of its own (no quote but the LIKE's escape clause).
inline QStringList valores_relatorio(const db::Consulta& c, const QString& coluna)
{
    EXPECT_FALSE(QString(c.sql).remove(QStringLiteral("escape '\\'")).contains(u'\'')) << c.sql.toStdString();
    QStringList valores;
    for (const QVariantMap& linha : db::le_linhas(DM->Database, c.sql, c.parametros))
        valores << linha.value(coluna).toString();
    return valores;
}

// The values of `coluna` in a report's rows as its "Gerar" lays them out: the statement's rows
// (its text checked as above) after `depois`, the rules' step that orders or sums them.
// A report's statement with its values bound, not yet open; its text holds no value of its own.
inline std::unique_ptr<db::Query> consulta_ligada(db::Database& db, const db::Consulta& c)
{
    EXPECT_FALSE(QString(c.sql).remove(QStringLiteral("escape '\\'")).contains(u'\'')) << c.sql.toStdString();
    auto q = std::make_unique<db::Query>(db, c.sql);
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        q->bind(it.key(), it.value());
    return q;
}

inline QStringList valores_apos(const db::Consulta& c, const QString& coluna,
                                const std::function<void(QStringList& colunas, std::vector<QVariantList>& linhas)>& depois)
{
    const std::unique_ptr<db::Query> ligada = consulta_ligada(DM->Database, c);
    db::Query& q = *ligada;
    q.open();
    QStringList colunas = q.columns();
    std::vector<QVariantList> linhas = q.fetchAll();
    depois(colunas, linhas);
    QStringList valores;
    for (const QVariantList& l : linhas)
        valores << l.value(int(colunas.indexOf(coluna))).toString();
    return valores;
}

// A table of report statements, each with the values of `coluna` in the rows it finds, in order.
struct CasoConsulta
{
    const char* nome;
    db::Consulta consulta;
    const char* coluna;
    QStringList valores;
};
inline void confere_consultas(const std::vector<CasoConsulta>& casos)
{
    for (const CasoConsulta& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(valores_relatorio(c.consulta, QString::fromLatin1(c.coluna)), c.valores);
    }
}

// A report's statement over its typed filter as `preenche` sets it.
template <class Filtro>
db::Consulta consulta_de(db::Consulta (*relatorio)(const Filtro&), const std::function<void(std::type_identity_t<Filtro>&)>& preenche)
{
    Filtro f;
    preenche(f);
    return relatorio(f);
}

// Data of the report tests: two companies, header lines, the signed-in ADMIN.
class RelTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("insert into empresa (idempresa, razao) values (2, 'FILIAL NORTE')"));
        exec(QStringLiteral("update config set cab1 = 'MODELO COMÉRCIO LTDA', cab2 = 'RUA DAS FLORES, 123 - CENTRO', "
                            "cab3 = 'CAMPINAS - SP', cab4 = 'FONE (19) 3333-4444' where empresa = 1"));
        DM->abre_empresa(1);
        entra(2);
    }

    void exec(const QString& sql, const QVariantHash& p = {}) { db::execute(DM->Database, sql, p); }

    // The access row of ADMIN as the login opens it; `restringe` 1 keeps him in his company.
    void entra(int restringe)
    {
        exec(QStringLiteral("update usuarios set restringeempr = :r where idusuario = 1"), {{QStringLiteral("r"), restringe}});
        DM->AcessoQuery.close();
        DM->AcessoQuery.setSql(QStringLiteral("select u.idusuario, u.login, u.restringeempr, n.* from usuarios u "
                                              "join nivelacesso n on n.descricao = u.perfilacesso where u.idusuario = 1"));
        DM->AcessoQuery.open();
    }

    struct Cli
    {
        int empresa;
        QString cod, razao, fantasia, cidade, uf, status;
        QDate cadastro, nascimento;
        double limite = 0;
        int vendedor = 0;
    };
    void cliente(const Cli& c)
    {
        exec(QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, fantasia, cnpjcpf, cidade, uf, idvendedor, "
                            "nomevendedor, bloqueado, limitecred, datacad, dataalt, datanasc) values (gen_id(gen_clientes_id, 1), "
                            ":empresa, :cod, :razao, :fantasia, '123.456.789-09', :cidade, :uf, :vend, :nomevend, :status, "
                            ":limite, :cad, :cad, :nasc)"),
             {{QStringLiteral("empresa"), c.empresa}, {QStringLiteral("cod"), c.cod}, {QStringLiteral("razao"), c.razao},
              {QStringLiteral("fantasia"), c.fantasia}, {QStringLiteral("cidade"), c.cidade}, {QStringLiteral("uf"), c.uf},
              {QStringLiteral("vend"), c.vendedor ? QVariant(c.vendedor) : QVariant()},
              {QStringLiteral("nomevend"), c.vendedor ? QVariant(QStringLiteral("VENDEDOR %1").arg(c.vendedor)) : QVariant()},
              {QStringLiteral("status"), c.status}, {QStringLiteral("limite"), c.limite},
              {QStringLiteral("cad"), c.cadastro.isValid() ? QVariant(c.cadastro) : QVariant(QDate(2024, 1, 10))},
              {QStringLiteral("nasc"), c.nascimento.isValid() ? QVariant(c.nascimento) : QVariant()}});
    }
};
