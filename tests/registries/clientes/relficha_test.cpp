#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Messages.h"
#include "registries/clientes/RelFichaCliForm.h"
#include "registries/clientes/listagem_clientes.h"
#include "tests/support/PdfText.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

class ImpressosCliTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (HasFatalFailure())
            return;
        db::execute(DM->Database, QStringLiteral("update config set cab1 = 'MODELO COMÉRCIO LTDA', cab2 = 'RUA DAS FLORES, 123', "
                                                 "cab3 = 'CAMPINAS - SP', cab4 = 'FONE (19) 3333-4444' where empresa = 1"));
        DM->abre_empresa(1);
    }

    int cliente(const QVariantHash& v)
    {
        const int id = int(db::nextId(DM->Database, QStringLiteral("GEN_CLIENTES_ID")));
        QStringList cols{QStringLiteral("IDCLIENTE")}, params{QStringLiteral(":IDCLIENTE")};
        QVariantHash p = v;
        p.insert(QStringLiteral("IDCLIENTE"), id);
        for (auto it = v.cbegin(); it != v.cend(); ++it) {
            cols << it.key(); // the test's own fixed column names
            params << u':' + it.key();
        }
        db::execute(DM->Database, QStringLiteral("insert into clientes (%1) values (%2)").arg(cols.join(u','), params.join(u',')), p);
        return id;
    }
};

TEST_F(ImpressosCliTest, RecordCardPrintsEveryFieldAndPhonesAsTypeAndNumber)
{
    const QString notas = QStringLiteral("Cliente desde 2010. Prefere contato pela manhã; entregar sempre na portaria do "
                                         "bloco B, com nota fiscal impressa e boleto em duas vias. Atenção ao horário.");
    const int id = cliente({{"EMPRESA", 1}, {"COD", "0042"}, {"RAZAO", "MARIA D'ÁVILA"}, {"FANTASIA", "ATELIÊ DA MARIA"},
                            {"DATANASC", QDate(1980, 3, 2)}, {"CNPJCPF", "529.982.247-25"}, {"IE", "ISENTO"}, {"RG", "12.345.678-9"},
                            {"FONE2", "(19) 5555-0000"}, {"FONE2TIPO", "Comercial"}, {"FONE3", "99999-1111"},
                            {"FONE1TIPO", "Residencial"}, {"ENDERECO", "RUA DAS PALMEIRAS"}, {"NUMERO", "45"},
                            {"BAIRRO", "CENTRO"}, {"CEP", "13010-000"}, {"CIDADE", "CAMPINAS"}, {"UF", "SP"},
                            {"COMPLEMENTO", "SALA 2"}, {"CONTATO", "JOÃO"}, {"EMAIL1", "maria@exemplo.com.br"},
                            {"ANOTACOES", notas}});
    TRelFichaCliForm ficha({QStringLiteral("MODELO COMÉRCIO LTDA"), QStringLiteral("RUA DAS FLORES, 123"),
                            QStringLiteral("CAMPINAS - SP"), QStringLiteral("FONE (19) 3333-4444")});
    report::Document doc = ficha.gera(DM->Database, id);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_FALSE(doc.landscape());
    const QString arq = pasta() + QStringLiteral("/ficha.pdf");
    ASSERT_TRUE(doc.savePdf(arq));
    const QString t = simples(pdfText(arq));
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("MODELO COMÉRCIO LTDA"), QStringLiteral("RUA DAS FLORES, 123"), QStringLiteral("CAMPINAS - SP"),
                            QStringLiteral("FONE (19) 3333-4444"), QStringLiteral("FICHA DO CLIENTE"),
                            QStringLiteral("CÓDIGO: 0042"), QStringLiteral("CNPJ/CPF: 529.982.247-25"),
                            QStringLiteral("NOME / RAZÃO SOCIAL: MARIA D'ÁVILA"), QStringLiteral("NOME FANTASIA: ATELIÊ DA MARIA"),
                            QStringLiteral("DATA DE NASCIMENTO: 02/03/1980"), QStringLiteral("INSC. ESTADUAL: ISENTO"),
                            QStringLiteral("RG: 12.345.678-9"), QStringLiteral("Comercial: (19) 5555-0000"), QStringLiteral(": 99999-1111"),
                            QStringLiteral("ENDEREÇO: RUA DAS PALMEIRAS"), QStringLiteral("Nº: 45"), QStringLiteral("BAIRRO: CENTRO"),
                            QStringLiteral("CEP: 13010-000"), QStringLiteral("CIDADE: CAMPINAS"), QStringLiteral("UF: SP"),
                            QStringLiteral("COMPL.: SALA 2"), QStringLiteral("CONTATO: JOÃO"), QStringLiteral("E-MAIL: maria@exemplo.com.br"),
                            QStringLiteral("OBSERVAÇÕES:"), QStringLiteral("Cliente desde 2010."), QStringLiteral("Atenção ao horário.")}));
    // phone 1 has a type but no number: nothing of it prints
    EXPECT_FALSE(t.contains(QStringLiteral("Residencial")));
    EXPECT_FALSE(t.contains(QStringLiteral("FONE 1")));
    // a phone without a type is ": " and the number
    EXPECT_TRUE(t.contains(QStringLiteral(" : 99999-1111")) || t.contains(QStringLiteral("\n: 99999-1111"))) << t.toStdString();
}

TEST_F(ImpressosCliTest, RecordCardPreviewsTheClientOfTheList)
{
    const int id = cliente({{"EMPRESA", 1}, {"COD", "0007"}, {"RAZAO", "CLIENTE DA LISTA"}});
    std::vector<report::Document> docs;
    {
        Dialogos previas;
        previas.quando<report::PreviewDialog>([&](report::PreviewDialog& p) { docs.push_back(p.document()); },
                                              Dialogos::Janela::Oculta);
        imprime_ficha_cliente(id);
    }
    ASSERT_EQ(docs.size(), 1u);
    ASSERT_TRUE(docs[0].savePdf(pasta() + QStringLiteral("/f.pdf")));
    const QString t = simples(pdfText(pasta() + QStringLiteral("/f.pdf")));
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("MODELO COMÉRCIO LTDA"), QStringLiteral("CÓDIGO: 0007"),
                            QStringLiteral("NOME / RAZÃO SOCIAL: CLIENTE DA LISTA")}));
}

TEST_F(ImpressosCliTest, ListingPdfTakesTheListsFilterValuesAndOrder)
{
    cliente({{"EMPRESA", 1}, {"COD", "0001"}, {"RAZAO", "ALFA D'OESTE LTDA"}, {"FANTASIA", "ALFINHA"}, {"FONE1", "(19) 1111-1111"},
             {"FONE2", "(19) 2222-2222"}, {"FONE3", "(19) 3333-3333"}, {"CNPJCPF", "11.222.333/0001-81"}, {"CIDADE", "CAMPINAS"},
             {"UF", "SP"}, {"CONTATO", "ANA"}, {"BLOQUEADO", "Ativo"}});
    cliente({{"EMPRESA", 1}, {"COD", "0002"}, {"RAZAO", "BETA D'OESTE"}, {"CIDADE", "SOROCABA"}, {"UF", "SP"}, {"BLOQUEADO", "Ativo"}});
    cliente({{"EMPRESA", 1}, {"COD", "0003"}, {"RAZAO", "GAMA D'OESTE"}, {"BLOQUEADO", "Inativo"}});
    cliente({{"EMPRESA", 1}, {"COD", "0004"}, {"RAZAO", "DELTA"}, {"BLOQUEADO", "Ativo"}});
    db::execute(DM->Database, QStringLiteral("insert into empresa (idempresa, razao) values (2, 'FILIAL')"));
    cliente({{"EMPRESA", 2}, {"COD", "0001"}, {"RAZAO", "EPSILON D'OESTE"}, {"BLOQUEADO", "Ativo"}});

    const QString arq = pasta() + QStringLiteral("/Lista de Clientes.pdf");
    ASSERT_TRUE(imprime_listagem_clientes(1, QStringLiteral(" and bloqueado <> 'Inativo' and upper(razao) like :texto escape '\\'"),
                                          {{QStringLiteral("texto"), QStringLiteral("%D'OESTE%")}},
                                          QStringLiteral(" ORDER BY razao DESC"), QStringLiteral("Clientes do Oeste"), arq));
    const QString t = simples(pdfText(arq));
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("MODELO COMÉRCIO LTDA"), QStringLiteral("RUA DAS FLORES, 123"), QStringLiteral("CAMPINAS - SP"),
                            QStringLiteral("FONE (19) 3333-4444"), QStringLiteral("Clientes do Oeste"),
                            QStringLiteral("Código Nome Fone 01 Fone 02 Fone 03 CPF / CNPJ Cidade / UF Contato"),
                            QStringLiteral("0002 BETA D'OESTE SOROCABA/SP"),
                            QStringLiteral("0001 ALFA D'OESTE LTDA (ALFINHA) (19) 1111-1111 (19) 2222-2222 (19) 3333-3333 "
                                           "11.222.333/0001-81 CAMPINAS/SP ANA")}));
    EXPECT_FALSE(t.contains(QStringLiteral("GAMA")));    // inactive
    EXPECT_FALSE(t.contains(QStringLiteral("DELTA")));   // filtered out
    EXPECT_FALSE(t.contains(QStringLiteral("EPSILON"))); // another company
    EXPECT_FALSE(t.contains(QStringLiteral("GERADO POR"))); // header lines only

    report::Document doc = listagem_clientes(DM->Database, 1, QString(), {}, QString(), QStringLiteral("Relatório de Clientes"));
    EXPECT_TRUE(doc.landscape());
}

// Long notes stay inside their fixed box, word-wrapped; what does not fit is cut with "…",
// and the card stays one page.
TEST_F(ImpressosCliTest, RecordCardNotesStayInsideTheirFixedBox)
{
    QStringList linhas;
    for (int i = 1; i <= 60; ++i)
        linhas << QStringLiteral("NOTA %1 visita agendada, conferir pedido e entregar na portaria").arg(i, 2, 10, QChar(u'0'));
    const QString longa = QStringLiteral("palavra ").repeated(600); // the column holds 5000
    struct Caso { const char* nome; QString notas; int primeira; int nenhuma; };
    const Caso casos[] = {{"linhas", linhas.join(u'\n'), 1, 30}, {"paragrafo", longa, 0, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = cliente({{"EMPRESA", 1}, {"COD", QString::fromLatin1(c.nome)}, {"RAZAO", "MARIA"}, {"ANOTACOES", c.notas}});
        TRelFichaCliForm ficha({QStringLiteral("MODELO COMÉRCIO LTDA"), QString(), QString(), QString()});
        report::Document doc = ficha.gera(DM->Database, id);
        ASSERT_EQ(doc.pageCount(), 1);
        const QString arq = pasta() + QStringLiteral("/notas-%1.pdf").arg(QString::fromLatin1(c.nome));
        ASSERT_TRUE(doc.savePdf(arq));
        const QString t = pdfText(arq);
        if (c.primeira) {
            EXPECT_TRUE(t.contains(QStringLiteral("NOTA 01 visita"))) << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("NOTA 15 visita"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("NOTA %1").arg(c.nenhuma))) << t.toStdString();
        }
        EXPECT_TRUE(t.contains(QChar(0x2026))) << t.toStdString(); // the cut is shown
        // no more lines than the box of about 70 mm holds
        int linhasNotas = 0;
        for (const QString& texto : doc.texts(0))
            linhasNotas += texto.contains(QStringLiteral("NOTA ")) || texto.contains(QStringLiteral("palavra"));
        EXPECT_GT(linhasNotas, 10);
        EXPECT_LE(linhasNotas, 25);
    }
}
