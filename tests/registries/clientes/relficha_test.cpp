#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Messages.h"
#include "registries/clientes/RelFichaCliForm.h"
#include "registries/clientes/listagem_clientes.h"
#include "tests/support/Pastas.h"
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

// Every box at its column's longest text (names of 150, a 50-character phone type, 2.000
// characters of notes) and a header line of 66: every word whole and in order, nothing cut, the
// phone's number after its type.
TEST_F(ImpressosCliTest, RecordCardKeepsEveryWordWhole)
{
    // words of a few letters to `n` characters, each one different: a cut one is missed
    const auto longo = [](const char* base, int n) {
        QString t;
        for (int i = 1; t.size() < n; ++i)
            t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromUtf8(base) + QString::number(i);
        return t.left(n).trimmed();
    };
    const QVariantHash v{{"EMPRESA", 1},
                         {"COD", "00000000000000000042"},
                         {"RAZAO", longo("RAZÃO", 150)},
                         {"FANTASIA", longo("FANTASIA", 150)},
                         {"CNPJCPF", "12.345.678/0001-95"},
                         {"IE", "123.456.789.012.345.678.901"},
                         {"RG", "12.345.678-9 SSP/SP EMITIDO"},
                         {"FONE1TIPO", "Celular Comercial do Responsável Financeiro"},
                         {"FONE1", "(19) 99999-2222"},
                         {"FONE2TIPO", "Telefone Residencial da Filial de Campinas Norte"},
                         {"FONE2", "(19) 3333-1111"},
                         {"FONE3TIPO", "Recado"},
                         {"FONE3", "(19) 3333-4444"},
                         {"ENDERECO", longo("RUA", 150)},
                         {"NUMERO", "1234567890"},
                         {"BAIRRO", longo("BAIRRO", 80)},
                         {"CEP", "13010-000"},
                         {"CIDADE", longo("CIDADE", 100)},
                         {"UF", "SP"},
                         {"COMPLEMENTO", longo("COMPL", 100)},
                         {"CONTATO", longo("CONTATO", 100)},
                         {"EMAIL1", QStringLiteral("financeiro.contas.a.pagar.departamento.central.") + QString(80, u'x') + "@exemplo.com.br"},
                         {"ANOTACOES", longo("nota", 2000)}};
    const int id = cliente(v);
    const QStringList cab{longo("CAB", 66), QStringLiteral("RUA DAS FLORES, 123"), QStringLiteral("CAMPINAS - SP"), QString()};
    const report::Document doc = TRelFichaCliForm(cab).gera(DM->Database, id);
    EXPECT_EQ(doc.shortened(), QStringList());
    const QString arq = pasta() + QStringLiteral("/ficha_longa.pdf");
    ASSERT_TRUE(doc.savePdf(arq));
    QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
    doc.savePng(0, pasta_build() + QStringLiteral("/screenshots/ficha_cliente_longa.png"), 100);
    const QString t = pdfText(arq);
    EXPECT_TRUE(palavrasInteiras(t, cab[0]));
    for (const char* c : {"COD", "RAZAO", "FANTASIA", "CNPJCPF", "IE", "RG", "ENDERECO", "NUMERO", "BAIRRO", "CEP", "CIDADE", "UF",
                          "COMPLEMENTO", "CONTATO", "ANOTACOES"})
        EXPECT_TRUE(palavrasInteiras(t, v.value(QString::fromLatin1(c)).toString())) << c;
    for (int f = 1; f <= 3; ++f)
        EXPECT_TRUE(palavrasInteiras(t, v.value(QStringLiteral("FONE%1TIPO").arg(f)).toString() + QStringLiteral(": ") +
                                            v.value(QStringLiteral("FONE%1").arg(f)).toString()))
            << f;
    // the e-mail has no blank to break at: its pieces follow one another, all of it
    QString resto = v.value(QStringLiteral("EMAIL1")).toString();
    for (const QString& p : t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (!resto.isEmpty() && resto.startsWith(p))
            resto.remove(0, p.size());
    EXPECT_EQ(resto, QString()) << t.toStdString();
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

// Long notes print whole under "OBSERVAÇÕES:": the box keeps its size for short ones and grows,
// over another page when it must, for long ones; nothing is cut.
TEST_F(ImpressosCliTest, RecordCardNotesPrintWhole)
{
    QStringList linhas;
    for (int i = 1; i <= 60; ++i)
        linhas << QStringLiteral("NOTA %1 visita agendada, conferir pedido e entregar na portaria").arg(i, 2, 10, QChar(u'0'));
    const QString longa = QStringLiteral("palavra ").repeated(600); // the column holds 5000
    struct Caso { const char* nome; QString notas; int paginas; };
    const Caso casos[] = {{"linhas", linhas.join(u'\n'), 2}, {"paragrafo", longa, 1}, {"curta", QStringLiteral("Atenção ao horário."), 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = cliente({{"EMPRESA", 1}, {"COD", QString::fromLatin1(c.nome)}, {"RAZAO", "MARIA"}, {"ANOTACOES", c.notas}});
        TRelFichaCliForm ficha({QStringLiteral("MODELO COMÉRCIO LTDA"), QString(), QString(), QString()});
        report::Document doc = ficha.gera(DM->Database, id);
        EXPECT_EQ(doc.pageCount(), c.paginas);
        EXPECT_EQ(doc.shortened(), QStringList());
        const QString arq = pasta() + QStringLiteral("/notas-%1.pdf").arg(QString::fromLatin1(c.nome));
        ASSERT_TRUE(doc.savePdf(arq));
        const QString t = pdfText(arq);
        EXPECT_TRUE(palavrasInteiras(t, c.notas));
        EXPECT_FALSE(t.contains(QChar(0x2026)));
    }
}
